// A part in the given colour laid over a grey, half-bright version of the
// lit scene.
uniform sampler2D uMask;
uniform mat4 uMaskMatrix;
uniform sampler2D uRefrMask;
uniform mat4 uRefrMaskMatrix;
uniform sampler2D uBackground;
uniform vec4 uColor;
uniform int uColorSpace;
in highp vec2 vTextureCoord;
out vec4 fragColor;

void main()
{
    vec4 t = vec4(vTextureCoord, 0.0, 1.0);
    float m = clamp(clampedTexture2D(uMask, (uMaskMatrix * t).st).a
                        + clampedTexture2D(uRefrMask, (uRefrMaskMatrix * t).st).b,
                    0.0, 1.0);
    vec4 a = uColor * m;
    vec4 bg = texture(uBackground, vTextureCoord);
    vec4 b = vec4(vec3(max(bg.r, max(bg.g, bg.b)) * 0.5), bg.a);
    vec3 k = clamp(sign(a.rgb - vec3(0.5)), 0.0, 1.0);
    vec3 o = mix(2.0 * b.rgb * a.rgb, vec3(1.0) - 2.0 * (vec3(1.0) - b.rgb) * (vec3(1.0) - a.rgb), k);
    vec4 c = vec4(mix(b.rgb, o, a.a), 1.0);
    fragColor = linearColorTo(uColorSpace, c);
}
