#version 150
#instancedata "OBJMaterial"
#include "TextureManager.glslh"

in vec3 vo_Normal;
in vec2 vo_TexCoord;
out vec4 out_FragColor;

vec3 directionalLight(vec3 Kd, vec3 Ks, float Ns, vec3 N, vec3 L)
{
    vec3 V = vec3(0.0, 0.0, 1.0);
    vec3 H = normalize(L + V);
    return max(0.0, dot(N, L)) * Kd + pow(max(0.0, dot(N, H)), Ns) * Ks;
}

void main()
{
    float alpha = getD();
    if (alpha < 1.0)
        discard;
    vec3 Kd = getKd() * managedTexture(getMap_Kd(), vo_TexCoord).rgb;
    vec3 Ks = getKs() * managedTexture(getMap_Ks(), vo_TexCoord).rgb;
    vec3 L = normalize(vec3(100.0, 100.0, 100.0));
    out_FragColor = vec4(directionalLight(Kd, Ks, getNs(), vo_Normal, L), alpha);
}
