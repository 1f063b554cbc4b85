// What lies behind a transparent part, tinted by the part's colour in
// proportion to its transparency.
uniform sampler2D uTexture;
uniform sampler2D uUV;
uniform mat4 uUVMatrix;
uniform vec4 uColor;
uniform float uPartOpacity;
in highp vec2 vTextureCoord;
out vec4 fragColor;

void main()
{
    vec4 c = texture(uTexture, vTextureCoord);
    vec4 uv = clampedTexture2D(uUV, (uUVMatrix * vec4(vTextureCoord, 0.0, 1.0)).st);
    fragColor = mix(c, c * uColor, uv.a * (1.0 - uPartOpacity));
}
