// The colour of a material's surface at (u, v): the base colour under the
// texture layer, then the decal on top, times the diffuse factor. Shared by
// the material thumbnail and the 3D renderer.
struct TextureLayer
{
    int _unpremultiplied;
    int _invert;
    float _opacity;
    int _blendingMode;
    vec4 _tint;
    vec4 _veshColorBase;
    mat4 _matrix;
    vec2 _wrappingMode;
};

vec4 sRgbToLinear(vec4 c);

const float kHsvEpsilon = 1.0e-10;

vec3 rgbToHsv(vec3 c)
{
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + kHsvEpsilon)), d / (q.x + kHsvEpsilon), q.x);
}

vec3 hsvToRgb(vec3 c)
{
    vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
    vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
    return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

// The layer's hue and saturation shift against its base colour, moved onto
// the target.
vec4 veshBlend(vec4 layer, vec4 base, vec4 target)
{
    vec3 shifted = rgbToHsv(layer.rgb) - rgbToHsv(base.rgb);
    shifted.x = 0.0;
    vec3 targetHsv = rgbToHsv(target.rgb);
    shifted += targetHsv;
    float s = 1.0 - targetHsv.y;
    shifted.y *= 1.0 - pow(s, 5.0);
    return vec4(mix(layer.rgb, hsvToRgb(shifted), target.a), layer.a);
}

vec4 fetchLayer(sampler2D layerTexture, TextureLayer layer, vec2 uv)
{
    vec2 st = (layer._matrix * vec4(uv, 0.0, 1.0)).st;
    bvec2 outside = bvec2(st.x > 1.0 || st.x < 0.0, st.y > 1.0 || st.y < 0.0);
    if ((outside.x && layer._wrappingMode.x == 0.0) || (outside.y && layer._wrappingMode.y == 0.0))
        return vec4(0.0);
    vec4 c = sRgbToLinear(texture(layerTexture, st));
    if (layer._invert != 0)
        c.rgb = vec3(1.0) - c.rgb;
    c.rgb *= layer._tint.rgb;
    return c;
}

vec4 surfaceColor(vec4 base, vec2 uv, float diffuse, sampler2D layerTexture, TextureLayer textureLayer,
                  sampler2D decalTexture, TextureLayer decalLayer)
{
    vec4 fetched = fetchLayer(layerTexture, textureLayer, uv);
    vec4 stage1;
    if (textureLayer._blendingMode == 2) {
        if (textureLayer._unpremultiplied == 0 && fetched.a > 0.0)
            fetched.rgb /= fetched.a;
        fetched.a *= textureLayer._opacity;
        stage1 = veshBlend(fetched, textureLayer._veshColorBase, base);
    } else {
        float m = float(textureLayer._blendingMode);
        if (textureLayer._unpremultiplied != 0)
            fetched.rgb *= fetched.a;
        vec4 a = mix(base, vec4(1.0), m);
        vec4 c = mix(vec4(1.0), base, m);
        vec4 t = mix(a, fetched, textureLayer._opacity);
        stage1 = base * (1.0 - t.a) + c * t;
    }
    vec4 decal = fetchLayer(decalTexture, decalLayer, uv);
    if (decalLayer._unpremultiplied != 0)
        decal.rgb *= decal.a;
    decal *= decalLayer._opacity;
    vec4 stage2 = stage1 + mix(vec4(1.0), stage1, float(decalLayer._blendingMode)) * decal;
    return stage2 * diffuse;
}
