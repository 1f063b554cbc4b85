#version 150
#define SMAA_INCLUDE_VS 0
#define SMAA_INCLUDE_PS 1
uniform vec4 u_SmaaMetrics;
#include "SMAA.glslh"

uniform sampler2D u_EdgeTex;
uniform sampler2D u_AreaTex;
uniform sampler2D u_SearchTex;
uniform vec4 u_SubsampleIndice;
in vec2 vo_TexCoord;
in vec2 vo_PixCoord;
in vec4 vo_offsets[3];
out vec4 out_output;

void main()
{
    out_output = SMAABlendingWeightCalculationPS(vo_TexCoord, vo_PixCoord, vo_offsets, u_EdgeTex, u_AreaTex,
                                                 u_SearchTex, u_SubsampleIndice);
}
