// One direction of a box blur whose radius follows the roughness and which
// never mixes pixels of different objects.
uniform sampler2D uTexture;
uniform sampler2D uRoughnessTexture;
uniform sampler2D uObjectIDTexture;
uniform vec2 uStep;
uniform float uRadius;
in highp vec2 vTextureCoord;
out vec4 fragColor;

void main()
{
    vec2 t = vTextureCoord;
    int radius = int(uRadius * texture(uRoughnessTexture, t).r);
    vec3 id0 = texture(uObjectIDTexture, t).rgb;
    if (id0 == vec3(0.0)) {
        fragColor = texture(uTexture, t);
        return;
    }
    vec4 sum = vec4(0.0);
    float count = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        vec2 p = t + float(i) * uStep;
        if (texture(uObjectIDTexture, p).rgb == id0) {
            sum += texture(uTexture, p);
            count += 1.0;
        }
    }
    fragColor = vec4((sum / max(count, 1.0)).rgb, 1.0);
}
