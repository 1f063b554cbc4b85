#version 150 core
// A shaded sphere showing a material.
struct TextureLayer
{
    int _unpremultiplied;
    int _invert;
    float _opacity;
    int _blendingMode;
    vec4 _tint;
    vec4 _veshColorBase;
    mat4 _matrix;
    vec2 _wrappingMode;
};

uniform float uDiffuse;
uniform vec4 uColor;
uniform int uColorSpace;
uniform sampler2D uTextureSampler;
uniform sampler2D uDecalSampler;
uniform TextureLayer uTexture;
uniform TextureLayer uDecal;
in vec2 vTextureCoord;
out vec4 fragColor;

vec4 linearColorTo(int target, vec4 c);
vec4 surfaceColor(vec4 base, vec2 uv, float diffuse, sampler2D layerTexture, TextureLayer textureLayer,
                  sampler2D decalTexture, TextureLayer decalLayer);

const float kPi = 3.141592653587;

void main()
{
    vec2 p = 2.0 * vTextureCoord - 1.0;
    float r = length(p);
    if (r >= 1.0) {
        fragColor = vec4(0.0);
        return;
    }
    vec3 normal = vec3(p.x, p.y, 1.0 - r * r);
    vec2 uv = vec2(0.5 * atan(normal.x, normal.z) / kPi + 0.5, 1.0 - acos(clamp(normal.y, -1.0, 1.0)) / kPi);
    vec4 color = surfaceColor(uColor, uv, uDiffuse, uTextureSampler, uTexture, uDecalSampler, uDecal);
    color.a = 1.0;
    fragColor = linearColorTo(uColorSpace, color);
}
