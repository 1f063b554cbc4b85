// Decoding of sRGB-encoded colours to linear. Alpha is coverage, not
// colour: no transfer curve touches it.
float sRgbToLinearChannel(float v)
{
    return v < 0.04045 ? v * (1.0 / 12.92) : pow((v + 0.055) * (1.0 / 1.055), 2.4);
}

vec4 sRgbToLinear(vec4 c)
{
    return vec4(sRgbToLinearChannel(c.r), sRgbToLinearChannel(c.g), sRgbToLinearChannel(c.b), c.a);
}
