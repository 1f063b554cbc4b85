// Conversion of linear colours (sRGB primaries) to the output encodings.
// Alpha is coverage, not colour: no transfer curve touches it.
const int ColorSpace_Linear = 0;
const int ColorSpace_sRgb = 1;
const int ColorSpace_AdobeRgb = 2;

float linearToSRgbChannel(float v)
{
    return v < 0.04045 / 12.92 ? 12.92 * v : 1.055 * pow(v, 1.0 / 2.4) - 0.055;
}

vec3 linearSRgbToLinearAdobeRgb(vec3 rgb)
{
    // Linear sRGB to CIE XYZ (IEC 61966-2-1, D65), then to linear Adobe RGB (1998).
    vec3 xyz = vec3(dot(vec3(0.4124564, 0.3575761, 0.1804375), rgb),
                    dot(vec3(0.2126729, 0.7151522, 0.0721750), rgb),
                    dot(vec3(0.0193339, 0.1191920, 0.9503041), rgb));
    return vec3(dot(vec3(2.0413690, -0.5649464, -0.3446944), xyz),
                dot(vec3(-0.9692660, 1.8760108, 0.0415560), xyz),
                dot(vec3(0.0134474, -0.1183897, 1.0154096), xyz));
}

vec4 linearColorTo(int target, vec4 c)
{
    if (target == ColorSpace_sRgb)
        return vec4(linearToSRgbChannel(c.r), linearToSRgbChannel(c.g), linearToSRgbChannel(c.b), c.a);
    if (target == ColorSpace_AdobeRgb)
        return vec4(pow(max(linearSRgbToLinearAdobeRgb(c.rgb), vec3(0.0)), vec3(0.454706927)), c.a);
    return c;
}
