// One light's pass times its colour; outside its data window opaque black.
uniform sampler2D uLight;
uniform mat4 uLightMatrix;
uniform vec4 uLightColor;
in highp vec2 vTextureCoord;
out vec4 fragColor;

void main()
{
    vec2 s = (uLightMatrix * vec4(vTextureCoord, 0.0, 1.0)).st;
    vec2 limit = vec2(1.0) + 0.25 * fwidth(s);
    vec4 c = texture(uLight, s);
    if (s.x < 0.0 || s.y < 0.0 || s.x > limit.x || s.y > limit.y)
        c = vec4(0.0, 0.0, 0.0, 1.0);
    fragColor = c * uLightColor;
}
