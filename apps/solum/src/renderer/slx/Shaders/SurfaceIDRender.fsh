// Object identifiers as well-separated hues. The identifier is the 24-bit
// number in rgb, red most significant; 0 is no object.
uniform sampler2D uColorTexture;
in highp vec2 vTextureCoord;
out vec4 fragColor;

vec3 idHsvToRgb(vec3 c)
{
    vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
    vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
    return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

void main()
{
    const float PI = 3.141592653;
    vec4 o = clampedTexture2D(uColorTexture, vTextureCoord);
    vec3 bytes = floor(o.rgb * 255.0 + 0.5);
    float id = bytes.r * 65536.0 + bytes.g * 256.0 + bytes.b - 1.0;
    float h = mod(id * 3.0 / PI, 6.0);
    if (h < 0.0)
        h += 6.0;
    vec3 c = idHsvToRgb(vec3(h / 6.0, 1.0, 1.0)) * o.a;
    fragColor = vec4(c, o.a);
}
