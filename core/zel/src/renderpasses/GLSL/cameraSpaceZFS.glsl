#version 150

uniform sampler2D u_SamplerDepth;
uniform mat4 u_InvProjMatrix;
in vec2 vo_TexCoord;
out vec4 out_FragColor;

void main()
{
    float d = texture(u_SamplerDepth, vo_TexCoord).r;
    vec4 p = u_InvProjMatrix * vec4(2.0 * vo_TexCoord.x - 1.0, 2.0 * vo_TexCoord.y - 1.0, 2.0 * d - 1.0, 1.0);
    out_FragColor = p / p.w;
}
