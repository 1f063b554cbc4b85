#version 150

uniform sampler2DArray u_FrameSampler;
uniform int u_Index;
uniform vec3 u_Step;
in vec2 vo_TexCoord;
out vec4 out_FragColor;

vec2 t(float o)
{
    return texture(u_FrameSampler, vec3(vo_TexCoord, float(u_Index)) + o * u_Step).rg;
}

// Incremental Gaussian weights (sigma 4.5) over seven taps.
void main()
{
    vec3 g = vec3(%G0, %G1, %G2);
    vec2 result = t(0.0) * g.x;
    float sum = g.x;
    g.xy *= g.yz;
    for (int i = 1; i < %N; ++i) {
#ifdef EDGE_AWARE
        vec2 plus = t(float(i));
        vec2 minus = t(-float(i));
        if (plus.r <= 1.0) {
            result += plus * g.x;
            sum += g.x;
        }
        if (minus.r <= 1.0) {
            result += minus * g.x;
            sum += g.x;
        }
#else
        result += (t(float(i)) + t(-float(i))) * g.x;
        sum += 2.0 * g.x;
#endif
        g.xy *= g.yz;
    }
#ifdef EDGE_AWARE
    vec2 tO = t(0.0);
    if (tO.r >= 1.0) {
        // An empty texel next to occluders takes their depth, extrapolated.
        if (t(1.0).r < 1.0 && t(2.0).r < 1.0)
            result = 2.0 * t(1.0) - t(2.0);
        else if (t(-1.0).r < 1.0 && t(-2.0).r < 1.0)
            result = 2.0 * t(-1.0) - t(-2.0);
        else
            result = tO;
        sum = 1.0;
    }
#endif
    out_FragColor = vec4(result / sum, 0.0, 0.0);
}
