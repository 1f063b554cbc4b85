#version 150
#instancedata "OBJMaterial"
#include "TextureManager.glslh"

in vec3 vo_Normal;
in vec2 vo_TexCoord;
out vec4 out_FragColor[2];

vec3 directionalLight(vec3 Kd, vec3 Ks, float Ns, vec3 N, vec3 L)
{
    vec3 V = vec3(0.0, 0.0, 1.0);
    vec3 H = normalize(L + V);
    return max(0.0, dot(N, L)) * Kd + pow(max(0.0, dot(N, H)), Ns) * Ks;
}

void main()
{
    vec3 Kd = getKd() * managedTexture(getMap_Kd(), vo_TexCoord).rgb;
    vec3 Ks = getKs() * managedTexture(getMap_Ks(), vo_TexCoord).rgb;
    vec3 L = normalize(vec3(100.0, 100.0, 100.0));
    float weight = pow(abs(gl_FragCoord.z), -5.0);
    float alpha = getD();
    vec3 color = directionalLight(Kd, Ks, getNs(), vo_Normal, L);
    // Premultiplied: the average over the layers is weighted by each one's opacity.
    out_FragColor[0] = vec4(color * alpha * weight, alpha);
    out_FragColor[1] = vec4(alpha * weight);
}
