#version 150

uniform sampler2D u_SamplerNormal;
uniform sampler2D u_SamplerDepth;
uniform mat4 u_CameraMatrix;
uniform mat4 u_NormalMatrix;
// Takes (2u - 1, 2v - 1, stored depth, 1) to the world position.
uniform mat4 u_InvProjMatrix;
in vec2 vo_TexCoord;
out vec4 out_FragColor;

vec4 positionFromDepth(vec2 uv)
{
    vec4 p = u_InvProjMatrix * vec4(2.0 * uv.x - 1.0, 2.0 * uv.y - 1.0, texture(u_SamplerDepth, uv).r, 1.0);
    return p / p.w;
}

void main()
{
    vec4 P = positionFromDepth(vo_TexCoord);
    vec4 N = texture(u_SamplerNormal, vo_TexCoord);
    vec4 light = u_CameraMatrix * vec4(100.0, 100.0, 100.0, 1.0);
    vec4 V = u_CameraMatrix * P;
    vec4 Ne = u_NormalMatrix * N;
    float LDotN = dot(normalize(light.xyz - V.xyz), Ne.xyz);
    out_FragColor = vec4(LDotN, LDotN, LDotN, 1.0);
}
