// Lookups into textures that hold only their data window: outside the
// stored square (one fragment's footprint of slack above 1.0) they read as
// the given colour.
vec4 clampedTexture2Dcolor(sampler2D s, vec2 st, vec4 color)
{
    vec2 limit = vec2(1.0) + fwidth(st);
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
