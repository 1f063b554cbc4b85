#version 150
uniform sampler2D u_Input;
uniform float u_ResolutionDivider;
%BLUR%

void main()
{
    vec4 c = texture(u_Input, vo_TexCoord);
#ifdef STENCIL_MASK
    if (c.a <= 0.0) {
        o_Output = c;
        return;
    }
#endif
    o_Output = blur(u_Input, c);
}
