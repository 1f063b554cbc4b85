#version 150

out VarVert
{
    flat int layer;
}
varVert;

void main()
{
    varVert.layer = gl_VertexID;
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
}
