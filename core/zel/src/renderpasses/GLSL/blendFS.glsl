// Compositing of premultiplied colours: S is frame A, D is frame B after brightness.
uniform sampler2D u_SamplerA;
uniform sampler2D u_SamplerB;
uniform int u_BlendMode;
uniform float brightness;
in vec2 vo_TexCoord;
out vec4 out_FragColor;

float unionAlpha(vec4 S, vec4 D) { return S.a + D.a - S.a * D.a; }
vec3 outside(vec4 S, vec4 D) { return S.rgb * (1.0 - D.a) + D.rgb * (1.0 - S.a); }

vec4 blendClear(vec4 S, vec4 D) { return vec4(0.0); }
vec4 blendSrc(vec4 S, vec4 D) { return S; }
vec4 blendDst(vec4 S, vec4 D) { return D; }
vec4 blendSrcOver(vec4 S, vec4 D) { return vec4(S.rgb + D.rgb * (1.0 - S.a), unionAlpha(S, D)); }
vec4 blendDstOver(vec4 S, vec4 D) { return vec4(D.rgb + S.rgb * (1.0 - D.a), unionAlpha(S, D)); }
vec4 blendSrcIn(vec4 S, vec4 D) { return vec4(S.rgb * D.a, S.a * D.a); }
vec4 blendDstIn(vec4 S, vec4 D) { return vec4(D.rgb * S.a, D.a * S.a); }
vec4 blendSrcOut(vec4 S, vec4 D) { return vec4(S.rgb * (1.0 - D.a), S.a * (1.0 - D.a)); }
vec4 blendDstOut(vec4 S, vec4 D) { return vec4(D.rgb * (1.0 - S.a), D.a * (1.0 - S.a)); }
vec4 blendSrcAtop(vec4 S, vec4 D) { return vec4(S.rgb * D.a + D.rgb * (1.0 - S.a), D.a); }
vec4 blendDstAtop(vec4 S, vec4 D) { return vec4(D.rgb * S.a + S.rgb * (1.0 - D.a), S.a); }
vec4 blendXor(vec4 S, vec4 D) { return vec4(outside(S, D), S.a + D.a - 2.0 * S.a * D.a); }
vec4 blendAdd(vec4 S, vec4 D) { return S + D; }
vec4 blendMultiply(vec4 S, vec4 D) { return vec4(S.rgb * D.rgb + outside(S, D), unionAlpha(S, D)); }
vec4 blendScreen(vec4 S, vec4 D) { return vec4(S.rgb + D.rgb - S.rgb * D.rgb, unionAlpha(S, D)); }

float blendOverlay1(float Sc, float Sa, float Dc, float Da)
{
    if (2.0 * Dc <= Da)
        return 2.0 * Sc * Dc + Sc * (1.0 - Da) + Dc * (1.0 - Sa);
    return Sc * (1.0 + Da) + Dc * (1.0 + Sa) - 2.0 * Sc * Dc - Sa * Da;
}
vec4 blendOverlay(vec4 S, vec4 D)
{
    return vec4(blendOverlay1(S.r, S.a, D.r, D.a), blendOverlay1(S.g, S.a, D.g, D.a),
                blendOverlay1(S.b, S.a, D.b, D.a), unionAlpha(S, D));
}
vec4 blendDarken(vec4 S, vec4 D) { return vec4(min(S.rgb * D.a, D.rgb * S.a) + outside(S, D), unionAlpha(S, D)); }
vec4 blendLighten(vec4 S, vec4 D) { return vec4(max(S.rgb * D.a, D.rgb * S.a) + outside(S, D), unionAlpha(S, D)); }

float blendColorDodge1(float Sc, float Sa, float Dc, float Da)
{
    if (Sc == Sa && Dc == 0.0)
        return Sc * (1.0 - Da);
    if (Sc == Sa)
        return Sa * Da + Sc * (1.0 - Da) + Dc * (1.0 - Sa);
    return Sa * Da * min(1.0, (Dc / Da) * Sa / (Sa - Sc)) + Sc * (1.0 - Da) + Dc * (1.0 - Sa);
}
vec4 blendColorDodge(vec4 S, vec4 D)
{
    return vec4(blendColorDodge1(S.r, S.a, D.r, D.a), blendColorDodge1(S.g, S.a, D.g, D.a),
                blendColorDodge1(S.b, S.a, D.b, D.a), unionAlpha(S, D));
}

float blendColorBurn1(float Sc, float Sa, float Dc, float Da)
{
    if (Sc == 0.0 && Dc == Da)
        return Sa * Da + Dc * (1.0 - Sa);
    if (Sc == 0.0)
        return Dc * (1.0 - Sa);
    return Sa * Da * (1.0 - min(1.0, (1.0 - Dc / Da) * Sa / Sc)) + Sc * (1.0 - Da) + Dc * (1.0 - Sa);
}
vec4 blendColorBurn(vec4 S, vec4 D)
{
    return vec4(blendColorBurn1(S.r, S.a, D.r, D.a), blendColorBurn1(S.g, S.a, D.g, D.a),
                blendColorBurn1(S.b, S.a, D.b, D.a), unionAlpha(S, D));
}

float blendHardLight1(float Sc, float Sa, float Dc, float Da)
{
    if (2.0 * Sc <= Sa)
        return 2.0 * Sc * Dc + Sc * (1.0 - Da) + Dc * (1.0 - Sa);
    return Sc * (1.0 + Da) + Dc * (1.0 + Sa) - Sa * Da - 2.0 * Sc * Dc;
}
vec4 blendHardLight(vec4 S, vec4 D)
{
    return vec4(blendHardLight1(S.r, S.a, D.r, D.a), blendHardLight1(S.g, S.a, D.g, D.a),
                blendHardLight1(S.b, S.a, D.b, D.a), unionAlpha(S, D));
}

float blendSoftLight1(float Sc, float Sa, float Dc, float Da)
{
    float m = Dc / Da;
    if (2.0 * Sc <= Sa)
        return Dc * (Sa + (2.0 * Sc - Sa) * (1.0 - m)) + Sc * (1.0 - Da) + Dc * (1.0 - Sa);
    if (4.0 * Dc <= Da)
        return Da * (2.0 * Sc - Sa) * (16.0 * m * m * m - 12.0 * m * m - 3.0 * m) + Sc - Sc * Da + Dc;
    return Da * (2.0 * Sc - Sa) * (sqrt(m) - m) + Sc - Sc * Da + Dc;
}
vec4 blendSoftLight(vec4 S, vec4 D)
{
    return vec4(blendSoftLight1(S.r, S.a, D.r, D.a), blendSoftLight1(S.g, S.a, D.g, D.a),
                blendSoftLight1(S.b, S.a, D.b, D.a), unionAlpha(S, D));
}

vec4 blendExclusion(vec4 S, vec4 D)
{
    return vec4(S.rgb * D.a + D.rgb * S.a - 2.0 * S.rgb * D.rgb + outside(S, D), unionAlpha(S, D));
}
vec4 blendDifference(vec4 S, vec4 D)
{
    return vec4(S.rgb + D.rgb - 2.0 * min(S.rgb * D.a, D.rgb * S.a), unionAlpha(S, D));
}
vec4 blendInvertAndAdd(vec4 S, vec4 D)
{
    return vec4(outside(S, D) + (0.5 - 0.5 * (D.rgb - S.rgb)) * S.a * D.a, unionAlpha(S, D));
}
vec4 blendMultiplyKeepAlpha(vec4 S, vec4 D) { return vec4(S.rgb * D.rgb, S.a * D.a); }

void main()
{
    vec4 S = texture(u_SamplerA, vo_TexCoord);
    vec4 D = texture(u_SamplerB, vo_TexCoord) * brightness;
    vec4 result = vec4(0.0);
    switch (u_BlendMode) {
    case 0: result = blendClear(S, D); break;
    case 1: result = blendSrc(S, D); break;
    case 2: result = blendDst(S, D); break;
    case 3: result = blendSrcOver(S, D); break;
    case 4: result = blendDstOver(S, D); break;
    case 5: result = blendSrcIn(S, D); break;
    case 6: result = blendDstIn(S, D); break;
    case 7: result = blendSrcOut(S, D); break;
    case 8: result = blendDstOut(S, D); break;
    case 9: result = blendSrcAtop(S, D); break;
    case 10: result = blendDstAtop(S, D); break;
    case 11: result = blendXor(S, D); break;
    case 12: result = blendAdd(S, D); break;
    case 13: result = blendMultiply(S, D); break;
    case 14: result = blendScreen(S, D); break;
    case 15: result = blendOverlay(S, D); break;
    case 16: result = blendDarken(S, D); break;
    case 17: result = blendLighten(S, D); break;
    case 18: result = blendColorDodge(S, D); break;
    case 19: result = blendColorBurn(S, D); break;
    case 20: result = blendHardLight(S, D); break;
    case 21: result = blendSoftLight(S, D); break;
    case 22: result = blendExclusion(S, D); break;
    case 23: result = blendDifference(S, D); break;
    case 24: result = blendInvertAndAdd(S, D); break;
    case 25: result = blendMultiplyKeepAlpha(S, D); break;
    default: result = vec4(0.0); break;
    }
    out_FragColor = result;
}
