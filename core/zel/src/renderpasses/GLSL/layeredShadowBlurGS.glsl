#version 150
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

in VarVert
{
    flat int layer;
}
varVert[1];
out VarGeom
{
    flat int layer;
}
varGeom;

// One point per layer becomes a full-screen quad on that layer.
void main()
{
    const vec4 corners[4] = vec4[4](vec4(-1.0, -1.0, 0.0, 1.0), vec4(-1.0, 1.0, 0.0, 1.0), vec4(1.0, -1.0, 0.0, 1.0),
                                    vec4(1.0, 1.0, 0.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        gl_Layer = varVert[0].layer;
        varGeom.layer = varVert[0].layer;
        gl_Position = corners[i];
        EmitVertex();
    }
    EndPrimitive();
}
