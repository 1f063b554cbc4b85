// A light's unaffected part where the (post-processed) mask covers, scaled
// by the reflectivity; thin edges take the darker of their own and their
// best-covered neighbour's light.
uniform sampler2D uMask;
uniform mat4 uMaskMatrix;
uniform sampler2D uSource;
uniform mat4 uSourceMatrix;
uniform float uReflectivity;
uniform vec4 uLightColor;
in highp vec2 vTextureCoord;
out vec4 fragColor;

void main()
{
    vec2 t = vTextureCoord;
    vec2 d = max(vec2(dFdx(t.x), dFdy(t.y)), vec2(dFdx(t.y), dFdy(t.x)));
    vec2 m = (uMaskMatrix * vec4(t, 0.0, 1.0)).st;
    float ma = postProcessAlpha(clampedTexture2Dchannel(uMask, m, 3));
    vec2 s = (uSourceMatrix * vec4(t, 0.0, 1.0)).st;
    vec4 c = texture(uSource, s);
    if (ma < 0.001)
        discard;
    if (ma < 0.5) {
        s += dilationOffset(uMask, m, d, 0.5, ma);
        c = min(c, texture(uSource, s));
    }
    fragColor = uLightColor * uReflectivity * c * ma;
    fragColor.a = ma;
}
