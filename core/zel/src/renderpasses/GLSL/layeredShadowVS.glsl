#version 150
#instancedata "%1"

in vec3 va_Vertex;
out VarVert
{
    vec4 fragPos;
}
varVert;

void main()
{
    varVert.fragPos = getModelMatrix() * vec4(va_Vertex, 1.0);
}
