#version 150

uniform sampler2D s_texture;

in vec3 it_normal;
out vec4 o_TovFragData[1];

void main()
{
    vec3 n = normalize(it_normal);
    vec4 colour = texture(s_texture, 0.5 * n.xy + 0.5);
#ifdef TOV_CUBERENDER_CONVERT_COLORSPACE
    colour = TOV_CUBERENDER_CONVERT_COLORSPACE(colour);
#endif
    o_TovFragData[0] = vec4(colour.rgb, 1.0);
}
