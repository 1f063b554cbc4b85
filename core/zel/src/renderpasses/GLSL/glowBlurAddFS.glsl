#version 150
uniform sampler2D u_Blurred;
uniform sampler2D u_Original;
uniform float glow_amount;
%BLUR%

void main()
{
    o_Output = texture(u_Original, vo_TexCoord) + glow_amount * blur(u_Blurred, texture(u_Blurred, vo_TexCoord));
}
