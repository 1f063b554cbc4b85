#version 150
#define SMAA_INCLUDE_VS 0
#define SMAA_INCLUDE_PS 1
uniform vec4 u_SmaaMetrics;
#include "SMAA.glslh"

uniform sampler2D u_ColorTex;
uniform sampler2D u_BlendTex;
#if SMAA_REPROJECTION
uniform sampler2D u_VelocityTex;
#endif
in vec2 vo_TexCoord;
in vec4 vo_offset;
out vec4 out_output;
#if SMAA_REPROJECTION && SMAA_TRANSPARENCY
out float out_velocity;
#endif

void main()
{
#if SMAA_REPROJECTION && SMAA_TRANSPARENCY
    out_output = SMAANeighborhoodBlendingPS(vo_TexCoord, vo_offset, u_ColorTex, u_BlendTex, u_VelocityTex,
                                            out_velocity);
#elif SMAA_REPROJECTION
    out_output = SMAANeighborhoodBlendingPS(vo_TexCoord, vo_offset, u_ColorTex, u_BlendTex, u_VelocityTex);
#else
    out_output = SMAANeighborhoodBlendingPS(vo_TexCoord, vo_offset, u_ColorTex, u_BlendTex);
#endif
}
