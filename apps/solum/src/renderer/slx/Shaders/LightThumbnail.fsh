uniform sampler2D uTexture;
uniform mat4 uMatrix;
uniform vec4 uColor;
uniform int uColorSpace;
in highp vec2 vTextureCoord;
out vec4 fragColor;

void main()
{
    vec4 c = clampedTexture2Dcolor(uTexture, (uMatrix * vec4(vTextureCoord, 0.0, 1.0)).st, vec4(0.0, 0.0, 0.0, 1.0))
             * uColor;
    fragColor = linearColorTo(uColorSpace, c);
}
