#version 150

#ifndef TOV_CUBERENDER_BLUR_BATCH_SIZE
#error Missing TOV_CUBERENDER_BLUR_BATCH_SIZE define.
#endif

struct TovBlurData
{
    float value;
};

uniform samplerCube s_texture;
uniform TovBlurData s_blur[TOV_CUBERENDER_BLUR_BATCH_SIZE];

in vec3 it_normal;
out vec4 o_TovFragData[TOV_CUBERENDER_BLUR_BATCH_SIZE];

void main()
{
    vec3 normal0 = normalize(it_normal);
    vec4 start = texture(s_texture, normal0);
    vec4 sums[TOV_CUBERENDER_BLUR_BATCH_SIZE];
    float counts[TOV_CUBERENDER_BLUR_BATCH_SIZE];
    float limits[TOV_CUBERENDER_BLUR_BATCH_SIZE];
    float smallest = 1.0;
    for (int i = 0; i < TOV_CUBERENDER_BLUR_BATCH_SIZE; ++i) {
        sums[i] = start;
        counts[i] = 1.0;
        limits[i] = mix(1.0, 0.707, s_blur[i].value);
        smallest = min(smallest, limits[i]);
    }
    ivec2 size = textureSize(s_texture, 0);
    if (size.x > 0 && size.y > 0) {
        int stepsX = min(128, size.x);
        int stepsY = min(128, size.y);
        mat3 faces[6] = mat3[6](mat3(vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1)),
                                mat3(vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, -1)),
                                mat3(vec3(0, 1, 0), vec3(0, 0, 1), vec3(1, 0, 0)),
                                mat3(vec3(0, 1, 0), vec3(0, 0, 1), vec3(-1, 0, 0)),
                                mat3(vec3(0, 0, 1), vec3(1, 0, 0), vec3(0, 1, 0)),
                                mat3(vec3(0, 0, 1), vec3(1, 0, 0), vec3(0, -1, 0)));
        for (int iy = 0; iy <= stepsY; ++iy) {
            float y = -1.0 + 2.0 * float(iy) / float(stepsY);
            for (int ix = 0; ix <= stepsX; ++ix) {
                float x = -1.0 + 2.0 * float(ix) / float(stepsX);
                for (int f = 0; f < 6; ++f) {
                    vec3 d = normalize(faces[f] * vec3(x, y, 1.0));
                    float c = dot(d, normal0);
                    if (c < smallest)
                        continue;
                    vec4 s = texture(s_texture, d);
                    for (int i = 0; i < TOV_CUBERENDER_BLUR_BATCH_SIZE; ++i) {
                        if (limits[i] <= c) {
                            sums[i] += s;
                            counts[i] += 1.0;
                        }
                    }
                }
            }
        }
    }
    for (int i = 0; i < TOV_CUBERENDER_BLUR_BATCH_SIZE; ++i)
        o_TovFragData[i] = vec4((counts[i] > 1.0 ? sums[i] / counts[i] : sums[i]).rgb, 1.0);
}
