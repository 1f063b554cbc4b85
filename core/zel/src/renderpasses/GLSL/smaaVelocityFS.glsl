#version 150
#define SMAA_INCLUDE_VS 0
#define SMAA_INCLUDE_PS 1
uniform vec4 u_SmaaMetrics;
#include "SMAA.glslh"

uniform sampler2D u_DepthTex;
uniform mat4 u_CurrentInvViewProjMatrix;
uniform mat4 u_PreviousViewProjMatrix;
in vec2 vo_TexCoord;
out vec4 out_output;

// Screen-space motion of the surface point seen at the pixel since the
// previous frame's view, in texture coordinates.
void main()
{
    float z = 2.0 * textureLod(u_DepthTex, vo_TexCoord, 0.0).r - 1.0;
    if (abs(z) >= 1.0) {
        out_output = vec4(0.0);
        return;
    }
    vec4 current = vec4(vo_TexCoord * 2.0 - 1.0, z, 1.0);
    vec4 world = u_CurrentInvViewProjMatrix * current;
    world /= world.w;
    vec4 previous = u_PreviousViewProjMatrix * world;
    previous /= previous.w;
    out_output = vec4(((current - previous) / 2.0).xy, 0.0, 0.0);
}
