uniform sampler2D uColorTexture;
in highp vec2 vTextureCoord;
out vec4 fragColor;

void main()
{
    vec4 c = texture(uColorTexture, vTextureCoord);
    fragColor = vec4(c.rgb * c.a, c.a);
}
