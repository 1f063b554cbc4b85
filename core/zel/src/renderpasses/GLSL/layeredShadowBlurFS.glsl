#version 150

uniform sampler2DArray u_FrameSampler;
in VarGeom
{
    flat int layer;
}
varGeom;
out vec4 out_FragColor;

vec2 moments(ivec2 offset)
{
    return texelFetch(u_FrameSampler, ivec3(ivec2(gl_FragCoord.xy) + offset, varGeom.layer), 0).rg;
}

// 3 x 3 mean of the occupied texels; an empty texel next to an occluder is
// extrapolated from the two texels beyond it so shadow edges keep their depth.
void main()
{
    vec2 centre = moments(ivec2(0));
    if (centre.r >= 1.0) {
        const ivec2 directions[4] = ivec2[4](ivec2(1, 0), ivec2(-1, 0), ivec2(0, 1), ivec2(0, -1));
        for (int d = 0; d < 4; ++d) {
            vec2 tA = moments(directions[d]);
            vec2 tB = moments(2 * directions[d]);
            if (tA.r < 1.0 && tB.r < 1.0) {
                out_FragColor = vec4(2.0 * tA - tB, 0.0, 0.0);
                return;
            }
        }
        out_FragColor = vec4(centre, 0.0, 0.0);
        return;
    }
    vec2 sum = centre;
    float count = 1.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            if (x == 0 && y == 0)
                continue;
            vec2 t = moments(ivec2(x, y));
            if (t.r <= 1.0) {
                sum += t;
                count += 1.0;
            }
        }
    out_FragColor = vec4(sum / count, 0.0, 0.0);
}
