uniform vec2 stepVec;
uniform float weight[SAMPLES_COUNT];
uniform float offset[SAMPLES_COUNT];
in vec2 vo_TexCoord;
out vec4 o_Output;

// Pairs of taps merged into one linear fetch on each side of the centre.
vec4 blur(sampler2D s, vec4 c)
{
    vec2 uv = vo_TexCoord;
    vec4 sum = c * weight[0];
    for (int i = 1; i < SAMPLES_COUNT; ++i)
        sum += (texture(s, uv + offset[i] * stepVec) + texture(s, uv - offset[i] * stepVec)) * weight[i];
    return sum;
}
