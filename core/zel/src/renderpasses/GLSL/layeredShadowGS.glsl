#version 150
layout(triangles) in;
layout(triangle_strip, max_vertices = 12) out;

in VarVert
{
    vec4 fragPos;
}
varVert[3];
out VarGeom
{
    vec2 fragPos;
}
varGeom;

uniform mat4 modelViewProjectionMatrix[4];
uniform int u_layerBase;
uniform int u_layerCount;

// Every triangle once into each layer of the batch.
void main()
{
    for (int layerOffset = 0; layerOffset < u_layerCount; ++layerOffset) {
        for (int i = 0; i < 3; ++i) {
            gl_Layer = u_layerBase + layerOffset;
            vec4 pos = modelViewProjectionMatrix[layerOffset] * varVert[i].fragPos;
            gl_Position = pos;
            varGeom.fragPos = vec2(pos.z, pos.w);
            EmitVertex();
        }
        EndPrimitive();
    }
}
