#version 150

uniform mat4 u_InvCameraMatrix;
uniform mat4 u_NDCCoordToDirection;
in vec3 va_Vertex;
in vec2 va_TexCoord;
out vec3 vo_Vertex;
out vec3 vo_ViewDir;
out vec2 vo_TexCoord;

void main()
{
    gl_Position = vec4(va_Vertex, 1.0);
    vo_Vertex = va_Vertex;
%1;
    // The world-space direction through this corner of the screen.
    vec4 d = u_NDCCoordToDirection * vec4(va_Vertex, 1.0);
    vec3 e = normalize(d.xyz / d.w);
    vec3 p1 = (u_InvCameraMatrix * vec4(e, 1.0)).xyz;
    vec3 p0 = (u_InvCameraMatrix * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    vo_ViewDir = normalize(p1 - p0);
}
