// The diffuse colour of one part: its material looked up through the part's
// UV pass, times coverage and opacity.
uniform float uDiffuse;
uniform vec4 uColor;
uniform sampler2D uTextureProps_tex;
uniform TextureLayer uTextureProps;
uniform sampler2D uDecalProps_tex;
uniform TextureLayer uDecalProps;
uniform sampler2D uUV;
uniform mat4 uUVMatrix;
uniform float uPartOpacity;
in highp vec2 vTextureCoord;
out vec4 fragColor;

// The neighbour with the most coverage, for UVs at anti-aliased edges; ties
// go to the first of down, left, up, right.
vec4 dilation(vec2 p, vec2 stepSize)
{
    vec4 best = texture(uUV, p + vec2(0.0, -1.0) * stepSize);
    vec4 s = texture(uUV, p + vec2(-1.0, 0.0) * stepSize);
    if (s.a > best.a)
        best = s;
    s = texture(uUV, p + vec2(0.0, 1.0) * stepSize);
    if (s.a > best.a)
        best = s;
    s = texture(uUV, p + vec2(1.0, 0.0) * stepSize);
    if (s.a > best.a)
        best = s;
    return best;
}

void main()
{
    vec2 t = vTextureCoord;
    vec2 stepSize = 8.0 * max(vec2(dFdx(t.x), dFdy(t.y)), vec2(dFdx(t.y), dFdy(t.x)));
    vec2 p = (uUVMatrix * vec4(t, 0.0, 1.0)).st;
    vec4 uv = clampedTexture2D(uUV, p);
    vec4 dilated = dilation(p, stepSize);
    if (uv.a < 0.95)
        uv.rgb = dilated.rgb;
    fragColor = surfaceColor(uColor, uv.st, uDiffuse, uTextureProps_tex, uTextureProps, uDecalProps_tex, uDecalProps)
                * uv.a * uPartOpacity;
}
