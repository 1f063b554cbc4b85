#version 150
#instancedata "InstanceInfo"
#instancedata "OBJMaterial"
#include "TextureManager.glslh"

uniform mat4 u_CameraMatrix;
uniform mat4 u_ProjectionMatrix;
uniform mat4 u_NormalMatrix;
// The plain white texture's token: such a map leaves the colour as it is and
// is not sampled.
uniform uvec2 u_PlainMapToken;
in vec3 va_Vertex;
in vec3 va_Normal;
in vec2 va_TexCoord;
out vec3 vo_Normal;
out vec2 vo_TexCoord;
// The material record is the draw's own: read per vertex and handed on flat
// rather than fetched again by every fragment.
flat out vec4 vo_KdD;
flat out vec4 vo_KsNs;
flat out uvec2 vo_MapSlots;

const uint kPlainMap = 0xFFFFFFFEu;

uint mapSlot(ZelTextureToken token)
{
    return token == u_PlainMapToken ? kPlainMap : managedTextureSlot(token);
}

void main()
{
    gl_Position = u_ProjectionMatrix * u_CameraMatrix * getModelMatrix() * vec4(va_Vertex, 1.0);
    mat4 NormalMatrix = u_NormalMatrix * getModelNormalMatrix();
    vo_Normal = (NormalMatrix * vec4(va_Normal, 1.0)).xyz;
    vo_TexCoord = va_TexCoord;
    vo_KdD = vec4(getKd(), getD());
    vo_KsNs = vec4(getKs(), getNs());
    vo_MapSlots = uvec2(mapSlot(getMap_Kd()), mapSlot(getMap_Ks()));
}
