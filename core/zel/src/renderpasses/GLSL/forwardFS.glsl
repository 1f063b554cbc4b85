#version 150
#include "TextureManager.glslh"

in vec3 vo_Normal;
in vec2 vo_TexCoord;
flat in vec4 vo_KdD;
flat in vec4 vo_KsNs;
flat in uvec2 vo_MapSlots;
out vec4 out_FragColor;
out vec4 out_Id;

// Maps the vertex stage found plain: the same for the whole draw, so the branch
// skips the sample for all fragments at once. The pass's variant for models
// without any other map samples nothing.
const uint kPlainMap = 0xFFFFFFFEu;

vec3 mapColour(uint slot)
{
    //PLAIN return vec3(1.0);
    if (slot == kPlainMap)
        return vec3(1.0);
    return managedTextureInSlot(slot, vo_TexCoord).rgb;
}

// Blinn-Phong for a camera-space light direction, viewer along +z.
vec3 directionalLight(vec3 Kd, vec3 Ks, float Ns, vec3 N, vec3 L)
{
    vec3 V = vec3(0.0, 0.0, 1.0);
    vec3 H = normalize(L + V);
    return max(0.0, dot(N, L)) * Kd + pow(max(0.0, dot(N, H)), Ns) * Ks;
}

void main()
{
    vec3 Kd = vo_KdD.rgb * mapColour(vo_MapSlots.x);
    vec3 Ks = vo_KsNs.rgb * mapColour(vo_MapSlots.y);
    vec3 L = normalize(vec3(100.0, 100.0, 100.0));
    out_FragColor = vec4(directionalLight(Kd, Ks, vo_KsNs.a, vo_Normal, L), vo_KdD.a);
    out_Id = vec4(gl_PrimitiveID + 1.0);
}
