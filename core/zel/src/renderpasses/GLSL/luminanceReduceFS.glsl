#version 150
#include "ZelUtilities.glslh"

uniform sampler2D u_SamplerTexture;
uniform vec2 u_RenderSize;
in vec2 vo_TexCoord;
out vec4 out_FragColor;

void main()
{
    vec2 step = vec2(textureSize(u_SamplerTexture, 0)) / u_RenderSize;
    ivec2 texel = ivec2(gl_FragCoord.xy);
    // Windows that tile the input, each texel in exactly one of them. Dividing
    // by the mean window area (not this window's) makes the mean of all
    // outputs the mean of the input.
    ivec2 begin = ivec2(vec2(texel) * step);
    ivec2 end = max(ivec2(vec2(texel + 1) * step), begin + 1);
    vec4 sum = vec4(0.0);
    for (int y = begin.y; y < end.y; ++y)
        for (int x = begin.x; x < end.x; ++x)
            sum += texelFetch(u_SamplerTexture, ivec2(x, y), 0);
    out_FragColor = sum / (step.x * step.y);
}
