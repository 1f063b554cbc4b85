// Where the mask covers: the source times a factor, or the factor itself.
uniform sampler2D uMask;
uniform mat4 uMaskMatrix;
uniform sampler2D uSource;
uniform mat4 uSourceMatrix;
uniform float uScalingValue;
uniform bool uOverrideSource;
in highp vec2 vTextureCoord;
out vec4 fragColor;

void main()
{
    vec4 t = vec4(vTextureCoord, 0.0, 1.0);
    float ma = clampedTexture2Dchannel(uMask, (uMaskMatrix * t).st, 3);
    vec4 s = clampedTexture2D(uSource, (uSourceMatrix * t).st);
    if (ma < 0.001)
        discard;
    float o = uOverrideSource ? 1.0 : 0.0;
    fragColor = (1.0 - o) * s * uScalingValue + o * uScalingValue;
    fragColor.a = ma;
}
