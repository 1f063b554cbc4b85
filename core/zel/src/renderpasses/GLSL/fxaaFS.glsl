#version 150
#include "FXAA.glslh"

uniform sampler2D u_FrameSampler;
uniform int u_Width;
uniform int u_Height;
uniform float u_SubPixelQuality;
uniform float u_RcpFrameQuality;
uniform float u_EdgeThresholdQuality;
uniform float u_EdgeThresholdMinQuality;
in vec2 vo_TexCoord;
out vec4 out_FragColor;

void main()
{
    vec2 rcpFrame = vec2(u_RcpFrameQuality / float(u_Width), 1.0 / float(u_Height));
    vec4 result = FxaaPixelShader(vo_TexCoord, u_FrameSampler, rcpFrame, u_SubPixelQuality, u_EdgeThresholdQuality,
                                  u_EdgeThresholdMinQuality);
    // Never less coverage than the frame had.
    out_FragColor = vec4(result.rgb, max(result.a, texture(u_FrameSampler, vo_TexCoord).a));
}
