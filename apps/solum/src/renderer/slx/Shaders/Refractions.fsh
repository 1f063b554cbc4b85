// The refracted colour of one part, weighted by the refraction weight in b.
uniform float uDiffuse;
uniform vec4 uColor;
uniform sampler2D uTextureProps_tex;
uniform TextureLayer uTextureProps;
uniform sampler2D uDecalProps_tex;
uniform TextureLayer uDecalProps;
uniform sampler2D uRefr;
uniform mat4 uRefrMatrix;
in highp vec2 vTextureCoord;
out vec4 fragColor;

void main()
{
    vec4 r = clampedTexture2D(uRefr, (uRefrMatrix * vec4(vTextureCoord, 0.0, 1.0)).st);
    vec2 uv = r.b > 0.0 ? r.rg / r.b : vec2(0.0);
    vec4 c = surfaceColor(uColor, uv, uDiffuse, uTextureProps_tex, uTextureProps, uDecalProps_tex, uDecalProps);
    fragColor = r.b > 0.0 ? c * r.b : vec4(0.0);
}
