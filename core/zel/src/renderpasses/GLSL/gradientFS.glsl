#version 150

in vec4 vo_Color;
out vec4 out_FragColor;

void main()
{
    out_FragColor = vo_Color;
}
