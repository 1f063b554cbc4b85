#version 150

#ifndef TOV_CUBERENDER_NDOT_BATCH_SIZE
#error Missing TOV_CUBERENDER_NDOT_BATCH_SIZE define.
#endif

struct TovBlurData
{
    float value;
};

uniform samplerCube s_texture;
uniform TovBlurData s_blur[TOV_CUBERENDER_NDOT_BATCH_SIZE];

in vec3 it_normal;
out vec4 o_TovFragData[TOV_CUBERENDER_NDOT_BATCH_SIZE];

void main()
{
    vec3 normal0 = normalize(it_normal);
    vec4 start = texture(s_texture, normal0);
    vec4 sums[TOV_CUBERENDER_NDOT_BATCH_SIZE];
    float weights[TOV_CUBERENDER_NDOT_BATCH_SIZE];
    float exponents[TOV_CUBERENDER_NDOT_BATCH_SIZE];
    for (int i = 0; i < TOV_CUBERENDER_NDOT_BATCH_SIZE; ++i) {
        sums[i] = start;
        weights[i] = 1.0;
        exponents[i] = exp2(13.0 * s_blur[i].value);
    }
    ivec2 size = textureSize(s_texture, 0);
    if (size.x > 0 && size.y > 0) {
        int stepsX = min(128, size.x);
        int stepsY = min(128, size.y);
        for (int iy = 0; iy <= stepsY; ++iy) {
            float y = -1.0 + 2.0 * float(iy) / float(stepsY);
            for (int ix = 0; ix <= stepsX; ++ix) {
                float x = -1.0 + 2.0 * float(ix) / float(stepsX);
                vec3 d = normalize(vec3(x, y, 1.0));
                vec3 directions[6] = vec3[6](d, d * vec3(1, 1, -1), d.yzx, d.yzx * vec3(1, 1, -1), d.zxy,
                                             d.zxy * vec3(1, 1, -1));
                for (int k = 0; k < 6; ++k) {
                    vec3 L = directions[k];
                    float NdotL = dot(normal0, L);
                    if (NdotL <= 0.0)
                        continue;
                    vec4 s = texture(s_texture, L);
                    for (int i = 0; i < TOV_CUBERENDER_NDOT_BATCH_SIZE; ++i) {
                        float w = max(0.0, pow(NdotL, exponents[i]));
                        sums[i] += s * w;
                        weights[i] += w;
                    }
                }
            }
        }
    }
    for (int i = 0; i < TOV_CUBERENDER_NDOT_BATCH_SIZE; ++i)
        o_TovFragData[i] = vec4((weights[i] > 0.0 ? sums[i] / weights[i] : sums[i]).rgb, 1.0);
}
