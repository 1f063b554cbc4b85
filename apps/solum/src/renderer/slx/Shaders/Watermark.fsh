// Watermark glyphs scattered over a 3 by 3 grid; the centre cell's glyph is
// upright, unscaled and always drawn.
uniform sampler2D uWatermarkTexture;
uniform mat4 uWatermarkMatrix;
uniform float uWatermarkOpacity;
uniform float uSeed;
uniform float uImageAspect;
in highp vec2 vTextureCoord;
out vec4 fragColor;

float rand(vec2 n)
{
    vec4 P = vec4(n.x, n.y, n.x + 1.0, n.y + 1.0);
    P = P - floor(P * (1.0 / 71.0)) * 71.0;
    P += vec4(26.0, 161.0, 26.0, 161.0);
    P = P * P;
    P = vec4(P.x * P.y, P.z * P.y, P.x * P.w, P.z * P.w);
    return fract(P.x * (1.0 / 951.135664));
}

void main()
{
    const float PI = 3.141592653;
    vec4 result = vec4(0.0);
    vec2 g = vTextureCoord * 3.0;
    vec2 cell = floor(g);
    vec2 f = g - cell;
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            vec2 c = cell + vec2(float(i), float(j));
            vec2 local = f - vec2(float(i), float(j));
            bool centre = c == vec2(1.0, 1.0);
            vec2 r0 = c * 0.0435 + uSeed;
            for (int k = 0; k < 2; ++k) {
                float rR = rand(r0 + 0.2);
                float rG = rand(r0 + 0.3);
                float rB = rand(r0 + 0.4);
                float rA = rand(r0 + 0.6);
                r0 += vec2(rB, rA);
                bool dropped = k == 1 && rB > 0.25 && !centre;
                vec2 w = (uWatermarkMatrix * vec4(local, 0.0, 1.0)).st;
                float scale = centre ? 1.0 : mix(2.0, 4.0, rR);
                if (uImageAspect < 1.0)
                    scale *= 2.0;
                float angle = centre ? 0.0 : (-PI + 2.0 * PI * rG) * 0.1;
                mat2 rotation = mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
                w = (rotation * (w - 0.5)) * scale + 0.5;
                if (!centre)
                    w += vec2(2.0 * mix(-1.0, 1.0, rG)) / vec2(uImageAspect, 1.0);
                vec4 s = clampedTexture2D(uWatermarkTexture, w);
                if (s.a > 0.0 && !dropped) {
                    result.rgb = s.rgb;
                    result.a += s.a * uWatermarkOpacity;
                }
            }
        }
    }
    fragColor = result;
}
