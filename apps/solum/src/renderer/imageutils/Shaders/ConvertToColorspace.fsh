uniform sampler2D uTexture;
uniform int uColorSpace;
in highp vec2 vTextureCoord;
out vec4 fragColor;

void main()
{
    fragColor = linearColorTo(uColorSpace, texture(uTexture, vTextureCoord));
}
