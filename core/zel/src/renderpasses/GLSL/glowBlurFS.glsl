#version 150
uniform sampler2D u_Blurred;
uniform float glow_amount;
%BLUR%

void main()
{
    o_Output = glow_amount * blur(u_Blurred, texture(u_Blurred, vo_TexCoord));
}
