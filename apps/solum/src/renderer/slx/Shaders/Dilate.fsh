// The offset to the nearest neighbour (up to three steps away) with more
// coverage than bestAlpha; stops at the first step that reaches threshold.
vec2 dilationOffset(sampler2D s, vec2 uv, vec2 dsdt, float threshold, float bestAlpha)
{
    vec2 best = vec2(0.0);
    for (float stepIndex = 1.0; stepIndex <= 3.0; stepIndex += 1.0) {
        vec2 offsets[4] = vec2[4](vec2(-dsdt.x * stepIndex, 0.0), vec2(dsdt.x * stepIndex, 0.0),
                                  vec2(0.0, dsdt.y * stepIndex), vec2(0.0, -dsdt.y * stepIndex));
        for (int i = 0; i < 4; ++i) {
            float a = postProcessAlpha(texture(s, uv + offsets[i]).a);
            if (a > bestAlpha) {
                bestAlpha = a;
                best = offsets[i];
            }
        }
        if (bestAlpha >= threshold)
            return best;
    }
    return best;
}
