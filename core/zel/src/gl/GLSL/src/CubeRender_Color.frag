#version 150

in vec3 it_normal;
out vec4 o_TovFragData[1];

void main()
{
    o_TovFragData[0] = vec4(0.5 * normalize(it_normal) + 0.5, 1.0);
}
