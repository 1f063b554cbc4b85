#version 150

uniform sampler2D s_texture;

in vec3 it_normal;
out vec4 o_TovFragData[1];

const float kTwoPi = 6.28318530717959;
const float kPi = 3.14159265358979;

void main()
{
    vec3 r = normalize(it_normal);
    float phi = acos(clamp(r.y, -1.0, 1.0));
    vec3 p = normalize(vec3(r.x, 0.0, r.z));
    float theta = acos(clamp(p.x, -1.0, 1.0));
    if (p.z < 0.0)
        theta = kTwoPi - theta;
    vec4 colour = texture(s_texture, vec2(theta / kTwoPi, phi / kPi));
#ifdef TOV_CUBERENDER_CONVERT_COLORSPACE
    colour = TOV_CUBERENDER_CONVERT_COLORSPACE(colour);
#endif
    o_TovFragData[0] = vec4(colour.rgb, 1.0);
}
