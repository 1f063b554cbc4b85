#version 150
#include "ZelUtilities.glslh"

uniform sampler2D u_SamplerTexture;
uniform vec2 u_RenderSize;
out vec4 out_FragColor;

void main()
{
    ivec2 step = max(ivec2(1), ivec2(round(vec2(textureSize(u_SamplerTexture, 0)) / u_RenderSize)));
    ivec2 base = ivec2(gl_FragCoord.xy) * step;
    vec4 sum = vec4(0.0);
    for (int j = 0; j < step.y; ++j)
        for (int i = 0; i < step.x; ++i)
            sum += texelFetch(u_SamplerTexture, base + ivec2(i, j), 0);
    out_FragColor = sum / float(step.x * step.y);
}
