#version 150

uniform mat4 u_InvProjMatrix;
in vec2 vo_TexCoord;
out vec4 out_FragColor;

vec4 positionFromDepth(vec2 uv, float depth)
{
    vec4 p = u_InvProjMatrix * vec4(2.0 * uv.x - 1.0, 2.0 * uv.y - 1.0, 2.0 * depth - 1.0, 1.0);
    return p / p.w;
}
