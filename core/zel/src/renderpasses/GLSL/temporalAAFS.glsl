#version 150

uniform sampler2D u_newFrame;
uniform sampler2D u_prevFrame;
in vec2 vo_TexCoord;
out vec4 out_FragColor;

// The running mean comes from the blend state; this only hands the frame on.
void main()
{
    out_FragColor = texture(u_newFrame, vo_TexCoord);
}
