// A part's identifier where it covers the pixel, directly (UV alpha) or
// through refraction (refraction weight). The identifier fills rgb as a
// 24-bit number, red most significant, so every 8-bit channel is used.
uniform sampler2D uTexture;
uniform sampler2D uRefrTexture;
uniform mat4 uTextureMatrix;
uniform mat4 uRefrTextureMatrix;
uniform float uObjectID;
in highp vec2 vTextureCoord;
out vec4 fragColor;

void main()
{
    vec4 t = vec4(vTextureCoord, 0.0, 1.0);
    float a = max(clampedTexture2D(uTexture, (uTextureMatrix * t).st).a,
                  clampedTexture2D(uRefrTexture, (uRefrTextureMatrix * t).st).b);
    float covered = step(0.5, a);
    float id = floor(uObjectID + 0.5);
    vec3 bytes = vec3(floor(id / 65536.0), mod(floor(id / 256.0), 256.0), mod(id, 256.0));
    fragColor = vec4(covered * bytes / 255.0, covered);
}
