#version 150

uniform samplerCube u_EnvTexture;
in vec3 vo_ViewDir;
out vec4 out_FragColor;

void main()
{
    out_FragColor = texture(u_EnvTexture, normalize(vo_ViewDir));
}
