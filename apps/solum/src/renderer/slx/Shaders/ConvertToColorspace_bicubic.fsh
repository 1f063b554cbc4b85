// Catmull-Rom filtered lookup (3 by 3 texels) converted to the display
// colour space; picks a mip level when minifying.
uniform sampler2D uTexture;
uniform int uColorSpace;
uniform int u_NumMipMaps;
in highp vec2 vTextureCoord;
out vec4 fragColor;

float cubicWeight(float x)
{
    x = abs(x);
    if (x < 1.0)
        return (9.0 * x * x * x - 15.0 * x * x + 6.0) / 6.0;
    if (x < 2.0)
        return (-3.0 * x * x * x + 15.0 * x * x - 24.0 * x + 12.0) / 6.0;
    return 0.0;
}

void main()
{
    vec2 t = vTextureCoord;
    int lod = 0;
    vec2 size = vec2(textureSize(uTexture, 0) - ivec2(1));
    vec2 p = t * size;
    vec2 dx = dFdx(p);
    vec2 dy = dFdy(p);
    if (u_NumMipMaps > 0) {
        float level = max(0.0, 0.5 * log2(max(dot(dx, dx), dot(dy, dy))));
        if (level > 0.5) {
            lod = min(u_NumMipMaps, int(round(level)));
            size = vec2(textureSize(uTexture, lod) - ivec2(1));
            p = t * size;
        }
    }
    vec2 f = fract(p);
    ivec2 base = ivec2(p);
    ivec2 last = ivec2(size);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float w = cubicWeight(float(x) - f.x) * cubicWeight(float(y) - f.y);
            sum += texelFetch(uTexture, clamp(base + ivec2(x, y), ivec2(0), last), lod) * w;
            total += w;
        }
    }
    fragColor = linearColorTo(uColorSpace, sum / total);
}
