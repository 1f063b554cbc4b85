// Light times surface colour (or the environment where the mask says so),
// plus the unaffected light, plus light times reflections and refractions.
uniform sampler2D uLightPass;
uniform sampler2D uEnvironmentMask;
uniform sampler2D uDiffuseColor;
uniform sampler2D uUnaffectedLight;
uniform sampler2D uReflections;
in highp vec2 vTextureCoord;
out vec4 fragColor;

void main()
{
    vec2 t = vTextureCoord;
    vec4 L = texture(uLightPass, t);
    vec4 E = texture(uEnvironmentMask, t);
    vec4 D = texture(uDiffuseColor, t);
    vec4 U = texture(uUnaffectedLight, t);
    vec4 R = texture(uReflections, t);
    fragColor = max(L * E, L * D + U) + L * R;
    fragColor.a = 1.0;
}
