#version 150

uniform sampler2D u_EnvTexture;
uniform sampler2D u_FadeTexture;
uniform sampler2D u_ColorTexture;
uniform sampler2D u_NormalAndMatIdTex;
uniform float u_fade1;
uniform float u_fade2;
uniform float u_fadeFloor;
uniform int u_FloorMatId;
in vec2 vo_TexCoord;
out vec4 out_FragColor;

void main()
{
    vec4 background = texture(u_EnvTexture, vo_TexCoord) * u_fade1 + texture(u_FadeTexture, vo_TexCoord) * u_fade2;
    vec4 frame = texture(u_ColorTexture, vo_TexCoord);
    // The material number sits in the normal's alpha, one up; 0 is no material.
    int material = abs(int(texture(u_NormalAndMatIdTex, vo_TexCoord).a)) - 1;
    if (material == -1)
        out_FragColor = background;
    else if (material == u_FloorMatId)
        out_FragColor = frame * u_fadeFloor + (1.0 - u_fadeFloor) * background;
    else
        out_FragColor = frame;
}
