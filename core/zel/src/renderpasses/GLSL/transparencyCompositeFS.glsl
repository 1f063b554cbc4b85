#version 150

uniform sampler2D u_SamplerA;
uniform sampler2D u_SamplerB;
in vec2 vo_TexCoord;
out vec4 out_FragColor;

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 accum = texelFetch(u_SamplerA, p, 0);
    float r = accum.a;
    accum.a = texelFetch(u_SamplerB, p, 0).r;
    out_FragColor = vec4(accum.rgb / clamp(accum.a, 1e-4, 5e4), r);
}
