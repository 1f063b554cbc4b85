#version 150

uniform mat4 u_TovModelViewProjectionMatrix;
uniform mat3 u_TovNormalMatrix;

in vec4 tov_Vertex;
in vec3 tov_Normal;

out vec3 it_normal;

void main()
{
    it_normal = u_TovNormalMatrix * tov_Normal;
    gl_Position = u_TovModelViewProjectionMatrix * tov_Vertex;
}
