#version 150
#instancedata "OBJMaterial"
#include "TextureManager.glslh"

in vec3 vo_Normal;
in vec2 vo_TexCoord;
out vec4 out_Kd;
out vec4 out_Ks;
out vec3 out_Normal;
out vec4 out_Id;

void main()
{
    //DODA if (managedTexture(getMap_Kd(), vo_TexCoord).a <= 0.01) discard;
    out_Kd = vec4(getKd() * managedTexture(getMap_Kd(), vo_TexCoord).rgb, getD());
    out_Ks = vec4(getKs() * managedTexture(getMap_Ks(), vo_TexCoord).rgb, getNs());
    out_Normal = normalize(vo_Normal);
    out_Id = vec4(gl_PrimitiveID + 1.0);
}
