// The reflected colour of one part: the reflected surface UV comes
// premultiplied by its weight in b; reflections add colour, not coverage.
uniform float uDiffuse;
uniform vec4 uColor;
uniform sampler2D uTextureProps_tex;
uniform TextureLayer uTextureProps;
uniform sampler2D uDecalProps_tex;
uniform TextureLayer uDecalProps;
uniform sampler2D uRefl;
uniform mat4 uReflMatrix;
uniform sampler2D uReflectionCoefficient;
uniform mat4 uReflectionCoefficientMatrix;
in highp vec2 vTextureCoord;
out vec4 fragColor;

void main()
{
    vec4 t = vec4(vTextureCoord, 0.0, 1.0);
    vec4 r = clampedTexture2D(uRefl, (uReflMatrix * t).st);
    vec4 k = clampedTexture2D(uReflectionCoefficient, (uReflectionCoefficientMatrix * t).st);
    vec2 uv = r.b > 0.0 ? r.rg / r.b : vec2(0.0);
    vec4 c = surfaceColor(uColor, uv, uDiffuse, uTextureProps_tex, uTextureProps, uDecalProps_tex, uDecalProps);
    fragColor = r.b > 0.0 ? c * r.b * k.r : vec4(0.0);
    fragColor.a = 0.0;
}
