// Fill and outline of one part, from its UV and refraction coverage, with
// the look's radial lens distortion applied to the frame coordinate.
uniform sampler2D uTexture;
uniform mat4 uTextureMatrix;
uniform sampler2D uRefrTexture;
uniform mat4 uRefrTextureMatrix;
uniform vec4 uFillColor;
uniform vec4 uStrokeColor;
uniform float uZoom;
uniform float uLensDistortion;
in highp vec2 vTextureCoord;
out vec4 fragColor;

vec2 a;
vec2 b;
vec2 da;
vec2 db;

float coverage(vec2 o)
{
    return max(clampedTexture2D(uTexture, a + o * da).a, clampedTexture2D(uRefrTexture, b + o * db).b);
}

void main()
{
    vec2 c = vTextureCoord - 0.5;
    float L = uLensDistortion;
    vec2 d = (1.0 + dot(c, c) * L - 0.5 * L) * c + 0.5;
    a = (uTextureMatrix * vec4(d, 0.0, 1.0)).st;
    b = (uRefrTextureMatrix * vec4(d, 0.0, 1.0)).st;
    da = fwidth(a) * uZoom;
    db = fwidth(b) * uZoom;
    float s0 = coverage(vec2(0.0));
    float edge = 1.0 - (abs(coverage(vec2(1.0, 0.0)) - coverage(vec2(-1.0, 0.0)))
                        + abs(coverage(vec2(0.0, 1.0)) - coverage(vec2(0.0, -1.0))));
    fragColor = mix(s0 * uFillColor, uStrokeColor, 1.0 - edge);
}
