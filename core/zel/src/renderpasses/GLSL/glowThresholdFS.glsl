#version 150
uniform sampler2D u_Input;
uniform float glow_threshold;
in vec2 vo_TexCoord;
out vec4 o_Output;

void main()
{
    vec4 c = texture(u_Input, vo_TexCoord);
    float luma = dot(c.rgb, vec3(0.2125, 0.7154, 0.0721));
    o_Output = luma >= glow_threshold ? c : vec4(0.0);
}
