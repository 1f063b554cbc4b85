#version 150
#instancedata "%1"

uniform mat4 modelViewProjectionMatrix;
in vec3 va_Vertex;
out vec2 vo_fragPos;

void main()
{
    vec4 pos = modelViewProjectionMatrix * getModelMatrix() * vec4(va_Vertex, 1.0);
    vo_fragPos = vec2(pos.z, pos.w);
    gl_Position = pos;
}
