#version 150

uniform sampler2D u_Input;
in vec2 vo_TexCoord;
out vec4 out_FragColor;

void main()
{
    out_FragColor = texture(u_Input, vo_TexCoord);
}
