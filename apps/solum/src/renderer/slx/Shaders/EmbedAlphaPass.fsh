// The image's colour with the view's alpha pass (its red channel) as alpha.
uniform sampler2D uColorTexture;
uniform sampler2D uAlphaTexture;
in highp vec2 vTextureCoord;
out vec4 fragColor;

void main()
{
    fragColor = vec4(texture(uColorTexture, vTextureCoord).rgb, texture(uAlphaTexture, vTextureCoord).r);
}
