#version 150

in vec3 va_Vertex;
in vec2 va_TexCoord;
uniform vec4 u_ColorTop;
uniform vec4 u_ColorBottom;
out vec4 vo_Color;

void main()
{
    vo_Color = mix(u_ColorBottom, u_ColorTop, va_TexCoord.y);
    gl_Position = vec4(va_Vertex, 1.0);
}
