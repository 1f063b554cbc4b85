#version 150

uniform sampler2D u_EnvTexture;
in vec2 vo_TexCoord;
out vec4 out_FragColor;

void main()
{
    vec4 texel = texture(u_EnvTexture, vo_TexCoord);
    out_FragColor = vec4(pow(texel.rgb, vec3(2.2)), texel.a);
}
