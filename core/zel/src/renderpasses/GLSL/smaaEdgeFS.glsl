#version 150
#define SMAA_INCLUDE_VS 0
#define SMAA_INCLUDE_PS 1
uniform vec4 u_SmaaMetrics;
#include "SMAA.glslh"

uniform sampler2D u_FrameSampler;
#if SMAA_PREDICATION
uniform sampler2D u_PredicateSampler;
#endif
in vec2 vo_TexCoord;
in vec4 vo_offsets[3];
out vec2 out_output;

void main()
{
#if SMAA_PREDICATION
    out_output = SMAAColorEdgeDetectionPS(vo_TexCoord, vo_offsets, u_FrameSampler, u_PredicateSampler);
#else
    out_output = SMAAColorEdgeDetectionPS(vo_TexCoord, vo_offsets, u_FrameSampler);
#endif
}
