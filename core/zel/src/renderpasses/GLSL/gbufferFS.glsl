#version 150

in vec3 vo_Vertex;
in vec3 vo_Normal;
in vec2 vo_TexCoord;
out vec3 out_Normal;
out vec2 out_TexCoord;
out vec4 out_Id;

void main()
{
    out_Normal = vo_Normal;
    out_TexCoord = vo_TexCoord;
    out_Id = vec4(gl_PrimitiveID + 1.0);
}
