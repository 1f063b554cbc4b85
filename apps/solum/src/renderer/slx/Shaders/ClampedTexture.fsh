// Lookups into textures that hold only their data window: outside the
// stored square they read as the given colour. The slack above 1.0 is a
// quarter of a fragment: enough to keep the last texel, too little to
// repeat it in the row and column beyond the window.
vec4 clampedTexture2Dcolor(sampler2D s, vec2 st, vec4 color)
{
    vec2 limit = vec2(1.0) + 0.25 * fwidth(st);
    vec4 inside = texture(s, st);
    if (st.x < 0.0 || st.y < 0.0 || st.x > limit.x || st.y > limit.y)
        return color;
    return inside;
}

vec4 clampedTexture2D(sampler2D s, vec2 st)
{
    return clampedTexture2Dcolor(s, st, vec4(0.0));
}

float clampedTexture2Dchannel(sampler2D s, vec2 st, int channel)
{
    return clampedTexture2Dcolor(s, st, vec4(0.0))[channel];
}
