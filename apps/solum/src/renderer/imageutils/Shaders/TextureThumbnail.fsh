#version 150 core
uniform sampler2D uTexture;
uniform mat4 uTextureMatrix;
uniform int uColorSpace;
in vec2 vTextureCoord;
out vec4 fragColor;

vec4 linearColorTo(int target, vec4 c);
vec4 sRgbToLinear(vec4 c);

void main()
{
    // Texture pixels are sRGB-encoded already.
    vec4 texel = texture(uTexture, (uTextureMatrix * vec4(vTextureCoord, 0.0, 1.0)).st);
    if (uColorSpace == 1)
        fragColor = texel;
    else
        fragColor = linearColorTo(uColorSpace, sRgbToLinear(texel));
}
