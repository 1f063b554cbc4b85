uniform sampler2D uTexture;
uniform mat4 uTextureMatrix;
in highp vec2 vTextureCoord;
out vec4 fragColor;

void main()
{
    fragColor = clampedTexture2D(uTexture, (uTextureMatrix * vec4(vTextureCoord, 0.0, 1.0)).st);
}
