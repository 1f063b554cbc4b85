#version 400
#define gl_FragColor out_FragColor

#define MAX_MIP_LEVEL 5
#define FAR_PLANE_Z -50.0

uniform vec3 u_ClipInfo;
uniform vec4 u_ProjInfo;
uniform float u_NumSamples;
uniform float u_NumSpiralTurns;
uniform int u_LogMaxOffset;
uniform float projScale;
uniform float radius;
uniform float radius2;
uniform float invRadius2;
uniform float bias;
uniform float intensity;
uniform sampler2D CS_Z_buffer;
#if defined(NORMAL_TRANSPOSE_INVERT) || defined(NORMAL_SCREENSPACE)
uniform sampler2D u_Normals;
#endif
uniform mat4 u_Camera;
uniform vec4 projInfo;
uniform sampler2D u_SamplerDepth;

in vec2 vo_TexCoord;
out vec4 out_FragColor;

#ifdef CS_POS_CALCULATE
// Camera space from the stored depth, z pointing away from the view direction.
vec3 reconstructCSPosition(vec2 S, float d)
{
    float z = u_ClipInfo.x / (u_ClipInfo.y * d + u_ClipInfo.z);
    return -vec3((S * u_ProjInfo.xy + u_ProjInfo.zw) * z, z);
}
#endif

vec3 centrePoint(ivec2 ssC)
{
#ifdef CS_POS_CALCULATE
    float d = texelFetch(CS_Z_buffer, ssC, 0).r;
    if (d == 1.0)
        discard;
    return reconstructCSPosition(vec2(ssC) + vec2(0.5), d);
#else
    return texture(CS_Z_buffer, vo_TexCoord).xyz;
#endif
}

vec3 tapPoint(ivec2 ssC, vec2 unitOffset, float ssR, int mipLevel)
{
#ifdef CS_POS_CALCULATE
    ivec2 ssP = ivec2(ssR * unitOffset) + ssC;
    float d = texelFetch(CS_Z_buffer, clamp(ssP >> mipLevel, ivec2(0), textureSize(CS_Z_buffer, mipLevel) - ivec2(1)),
                         mipLevel)
                  .r;
    return reconstructCSPosition(vec2(ssP) + vec2(0.5), d);
#else
    return texture(CS_Z_buffer, vo_TexCoord + ssR * unitOffset * fwidth(vo_TexCoord), float(mipLevel)).xyz;
#endif
}

void main()
{
    ivec2 ssC = ivec2(gl_FragCoord.xy);
    vec3 C = centrePoint(ssC);
    if (C.z < FAR_PLANE_Z)
        discard;
    float randomPatternRotationAngle = float((3 * (ssC.x ^ ssC.y) + ssC.x * ssC.y) * 10);

#if defined(NORMAL_CALCULATE)
    vec3 n_C = -normalize(cross(dFdy(C), dFdx(C)));
#elif defined(NORMAL_TRANSPOSE_INVERT)
    vec3 n_C = transpose(inverse(mat3(u_Camera))) * texture(u_Normals, vo_TexCoord).xyz;
#elif defined(NORMAL_SCREENSPACE)
    vec3 n_C = normalize(texture(u_Normals, vo_TexCoord).xyz);
    if (n_C.z < 0.0)
        n_C = -n_C;
#else
#error Not know Normal processing
#endif

    float ssDiskRadius = -projScale * radius / C.z;
    float sum = 0.0;
    for (int i = 0; float(i) < u_NumSamples; ++i) {
        float alpha = (float(i) + 0.5) / u_NumSamples;
        float angle = alpha * u_NumSpiralTurns * 6.28 + randomPatternRotationAngle;
        float ssR = alpha * ssDiskRadius;
        vec2 unitOffset = normalize(vec2(cos(angle), sin(angle)));
        int mipLevel = clamp(int(floor(log2(ssR * fwidth(vo_TexCoord).x))) - u_LogMaxOffset, 0, MAX_MIP_LEVEL);
        vec3 Q = tapPoint(ssC, unitOffset, ssR, mipLevel);
        vec3 v = Q - C;
        float vv = dot(v, v);
        float vn = dot(v, n_C);
        sum += 4.0 * max(1.0 - vv * invRadius2, 0.0) * max(vn - bias, 0.0);
    }
    float A = max(0.0, 1.0 - sum * intensity * 5.0 / u_NumSamples);
    gl_FragColor = vec4(A, A, A, 1.0);
}
