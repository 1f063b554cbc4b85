#version 150
#include "ZelUtilities.glslh"

uniform sampler2D u_EnvTexture;
in vec3 vo_ViewDir;
out vec4 out_FragColor;

void main()
{
    out_FragColor = texture(u_EnvTexture, directionToLatLong_Pelto(normalize(vo_ViewDir)));
}
