uniform sampler2D uColorTexture;
in highp vec2 vTextureCoord;
out vec4 fragColor;

void main()
{
    fragColor = vec4(texture(uColorTexture, vTextureCoord).rgb, 1.0);
}
