#version 150
#include "VisibilityBuffer.glslh"
#include "TextureManager.glslh"
#instancedata "InstanceInfo"
#instancedata "OBJMaterial"

uniform mat4 u_CameraMatrix;
uniform mat4 u_NormalMatrix;
in vec2 vo_TexCoord;
out vec4 out_FragColor;

void main()
{
    // Colour and transmittance, composited front to back in list order.
    vec4 accumulated = vec4(0.0, 0.0, 0.0, 1.0);
    uint pointer = 0u;
    initializeVisibilityBufferQuery(vo_TexCoord, pointer);
    if (!doesVisibilityBufferHaveFragment(pointer))
        discard;
    vec3 L = normalize(vec3(100.0, 100.0, 100.0));
    vec3 V = vec3(0.0, 0.0, 1.0);
    vec3 H = normalize(L + V);
    while (pointer != 0u) {
        vec4 position;
        float depth;
        vec3 normal;
        vec2 texCoord;
        getFragmentInfo(vo_TexCoord, pointer, position, depth, normal, texCoord);
        vec3 Kd = getKd() * managedTexture(getMap_Kd(), texCoord).rgb;
        vec3 Ks = getKs() * managedTexture(getMap_Ks(), texCoord).rgb;
        vec3 N = (transpose(inverse(u_CameraMatrix * getModelMatrix())) * vec4(normal, 1.0)).xyz;
        vec3 colour = max(0.0, dot(N, L)) * Kd + pow(max(0.0, dot(N, H)), getNs()) * Ks;
        float alpha = getD();
        accumulated.rgb += accumulated.a * alpha * colour;
        accumulated.a *= 1.0 - alpha;
        if (alpha >= 1.0)
            break;
    }
    out_FragColor = accumulated;
}
