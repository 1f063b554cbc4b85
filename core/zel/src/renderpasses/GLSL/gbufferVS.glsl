#version 150

in vec3 va_Vertex;
in vec3 va_Normal;
in vec2 va_TexCoord;
uniform mat4 u_CameraMatrix;
uniform mat4 u_ProjectionMatrix;
out vec3 vo_Vertex;
out vec3 vo_Normal;
out vec2 vo_TexCoord;

void main()
{
    vo_Vertex = va_Vertex;
    vo_Normal = va_Normal;
    vo_TexCoord = va_TexCoord;
    gl_Position = u_ProjectionMatrix * u_CameraMatrix * vec4(va_Vertex, 1.0);
}
