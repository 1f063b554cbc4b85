#version 150
uniform sampler2D u_Blurred;
uniform sampler2D u_Original;
%BLUR%

void main()
{
    vec4 f = texture(u_Blurred, vo_TexCoord);
    vec4 original = texture(u_Original, vo_TexCoord);
    o_Output = f.a > 0.0 ? original + blur(u_Blurred, f) : original + f;
}
