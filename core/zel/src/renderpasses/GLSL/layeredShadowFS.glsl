#version 150

in VarGeom
{
    vec2 fragPos;
}
varGeom;
out vec4 out_fragDepth;

// First and second depth moments; nothing at or behind the bias, nothing past the far plane.
void main()
{
    float depth = varGeom.fragPos.x / varGeom.fragPos.y + %1;
    if (depth <= %1 || depth > 1.0)
        discard;
    out_fragDepth = vec4(depth, depth * depth, 0.0, 0.0);
}
