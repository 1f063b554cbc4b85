// Fill and outline of the pixels of an index map (24 bits in rgb, red most
// significant) that carry one index.
uniform sampler2D uTexture;
uniform mat4 uTextureMatrix;
uniform vec4 uFillColor;
uniform vec4 uStrokeColor;
uniform float uHighlightId;
in highp vec2 vTextureCoord;
out vec4 fragColor;

vec2 a;
vec2 da;

float matches(vec2 o)
{
    vec4 c = clampedTexture2D(uTexture, a + o * da);
    float index = floor(c.r * 255.0 + 0.5) * 65536.0 + floor(c.g * 255.0 + 0.5) * 256.0 + floor(c.b * 255.0 + 0.5);
    return index == uHighlightId ? 1.0 : 0.0;
}

void main()
{
    a = (uTextureMatrix * vec4(vTextureCoord, 0.0, 1.0)).st;
    da = fwidth(a);
    float s0 = matches(vec2(0.0));
    float edge = 1.0 - (abs(matches(vec2(1.0, 0.0)) - matches(vec2(-1.0, 0.0)))
                        + abs(matches(vec2(0.0, 1.0)) - matches(vec2(0.0, -1.0))));
    fragColor = mix(s0 * uFillColor, uStrokeColor, 1.0 - edge);
}
