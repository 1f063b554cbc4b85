#version 150
#include "TextureManager.glslh"

in vec3 vo_Normal;
in vec2 vo_TexCoord;
flat in vec4 vo_KdD;
flat in vec4 vo_KsNs;
flat in uvec2 vo_MapSlots;
out vec4 out_Kd;
out vec4 out_Ks;
out vec3 out_Normal;
out vec4 out_Id;

// Maps the vertex stage found plain are the same for the whole draw, so the
// branch skips the sample for all its fragments at once. The pass's variant for
// models without any other map samples nothing.
const uint kPlainMap = 0xFFFFFFFEu;

vec4 mapTexel(uint slot)
{
    //PLAIN return vec4(1.0);
    if (slot == kPlainMap)
        return vec4(1.0);
    return managedTextureInSlot(slot, vo_TexCoord);
}

void main()
{
    //DODA if (mapTexel(vo_MapSlots.x).a <= 0.01) discard;
    out_Kd = vec4(vo_KdD.rgb * mapTexel(vo_MapSlots.x).rgb, vo_KdD.a);
    out_Ks = vec4(vo_KsNs.rgb * mapTexel(vo_MapSlots.y).rgb, vo_KsNs.a);
    out_Normal = normalize(vo_Normal);
    out_Id = vec4(gl_PrimitiveID + 1.0);
}
