#version 150
#define SMAA_INCLUDE_VS 0
#define SMAA_INCLUDE_PS 1
uniform vec4 u_SmaaMetrics;
#include "SMAA.glslh"

uniform sampler2D u_CurrentColorTex;
uniform sampler2D u_PreviousColorTex;
uniform sampler2D u_VelocityTex;
#if SMAA_TRANSPARENCY
uniform sampler2D u_PackedVelocityTex;
uniform sampler2D u_PreviousPackedVelocityTex;
#endif
in vec2 vo_TexCoord;
out vec4 out_output;

void main()
{
#if SMAA_TRANSPARENCY
    out_output = SMAAResolvePS(vo_TexCoord, u_CurrentColorTex, u_PreviousColorTex, u_VelocityTex, u_PackedVelocityTex,
                               u_PreviousPackedVelocityTex);
#else
    // The alpha carried the packed velocity.
    out_output = vec4(SMAAResolvePS(vo_TexCoord, u_CurrentColorTex, u_PreviousColorTex, u_VelocityTex).rgb, 1.0);
#endif
}
