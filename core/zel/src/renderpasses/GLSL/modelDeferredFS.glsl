#version 150

uniform sampler2D u_SamplerDiffuse;
uniform sampler2D u_SamplerSpecular;
uniform sampler2D u_SamplerNormal;
in vec2 vo_TexCoord;
out vec4 out_FragColor;

// Blinn-Phong for a camera-space light direction, viewer along +z.
vec3 directionalLight(vec3 Kd, vec3 Ks, float Ns, vec3 N, vec3 L)
{
    vec3 V = vec3(0.0, 0.0, 1.0);
    vec3 H = normalize(L + V);
    float NdotL = max(0.0, dot(N, L));
    float NdotH = max(0.0, dot(N, H));
    return NdotL * Kd + pow(NdotH, Ns) * Ks;
}

void main()
{
    vec4 Kd = texture(u_SamplerDiffuse, vo_TexCoord);
    vec4 spec = texture(u_SamplerSpecular, vo_TexCoord);
    vec3 N = texture(u_SamplerNormal, vo_TexCoord).xyz;
    vec3 L = normalize(vec3(100.0, 100.0, 100.0));
    out_FragColor = vec4(directionalLight(Kd.rgb, spec.rgb, spec.a, N, L), Kd.a);
}
