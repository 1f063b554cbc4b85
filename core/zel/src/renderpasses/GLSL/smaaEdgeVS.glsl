#version 150
#define SMAA_INCLUDE_VS 1
#define SMAA_INCLUDE_PS 0
uniform vec4 u_SmaaMetrics;
#include "SMAA.glslh"

in vec3 va_Vertex;
in vec2 va_TexCoord;
out vec2 vo_TexCoord;
out vec4 vo_offsets[3];

void main()
{
    vo_TexCoord = va_TexCoord;
    SMAAEdgeDetectionVS(va_TexCoord, vo_offsets);
    gl_Position = vec4(va_Vertex, 1.0);
}
