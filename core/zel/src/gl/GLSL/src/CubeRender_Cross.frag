#version 150

uniform sampler2D s_texture;
uniform mat4x2 u_TovNormalToUvMatrix;

in vec3 it_normal;
out vec4 o_TovFragData[1];

void main()
{
    vec2 uv = u_TovNormalToUvMatrix * vec4(it_normal, 1.0);
    vec4 colour = texture(s_texture, uv);
#ifdef TOV_CUBERENDER_CONVERT_COLORSPACE
    colour = TOV_CUBERENDER_CONVERT_COLORSPACE(colour);
#endif
    o_TovFragData[0] = vec4(colour.rgb, 1.0);
}
