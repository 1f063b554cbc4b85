#version 150

uniform sampler2D bgl_RenderedTexture;
uniform sampler2D bgl_DepthTexture;
uniform int bgl_RenderedTextureWidth;
uniform int bgl_RenderedTextureHeight;
uniform float focalDepth;
uniform float focalLength;
uniform float fstop;
uniform bool autofocus;
uniform vec2 focus;
in vec2 vo_TexCoord;
out vec4 out_FragColor;

const float znear = 0.1;
const float zfar = 100.0;
const int samples = 3;
const int rings = 3;
const float CoC = 0.03;
const float maxblur = 1.0;
const float threshold = 0.5;
const float gain = 2.0;
const float bias = 0.5;
const float fringe = 0.7;
const float namount = 0.0001;
const float PI = 3.14159265;

float linearize(float z)
{
    return -zfar * znear / (z * (zfar - znear) - zfar);
}

float rand(vec2 uv, float k)
{
    return clamp(fract(sin(dot(uv, k * vec2(12.9898, 78.233))) * 43758.5453), 0.0, 1.0) * 2.0 - 1.0;
}

vec3 sampleColour(vec2 p, float blur)
{
    vec2 texel = vec2(1.0 / float(bgl_RenderedTextureWidth), 1.0 / float(bgl_RenderedTextureHeight));
    vec3 col;
    col.r = texture(bgl_RenderedTexture, p + vec2(0.0, 1.0) * texel * fringe * blur).r;
    col.g = texture(bgl_RenderedTexture, p + vec2(-0.866, -0.5) * texel * fringe * blur).g;
    col.b = texture(bgl_RenderedTexture, p + vec2(0.866, -0.5) * texel * fringe * blur).b;
    float lum = dot(col, vec3(0.299, 0.587, 0.114));
    float boost = max((lum - threshold) * gain, 0.0);
    return col * (1.0 + boost * blur);
}

void main()
{
    vec2 uv = vo_TexCoord;
    vec4 frame = texture(bgl_RenderedTexture, uv);
    float depth = linearize(texture(bgl_DepthTexture, uv).r);
    float fd = autofocus ? linearize(texture(bgl_DepthTexture, focus).r) : focalDepth;

    // Thin lens: the circle of confusion of this depth against the focal plane's.
    float f = focalLength;
    float d = fd * 1000.0;
    float o = depth * 1000.0;
    float a = (o * f) / (o - f);
    float b = (d * f) / (d - f);
    float c = (d - f) / (d * fstop * CoC);
    float blur = clamp(abs(a - b) * c, 0.0, 1.0);

    vec2 noise = vec2(rand(uv, 1.0), rand(uv, 2.0)) * namount * blur;
    float sx = blur * maxblur / float(bgl_RenderedTextureWidth) + noise.x;
    float sy = blur * maxblur / float(bgl_RenderedTextureHeight) + noise.y;

    vec3 col = frame.rgb;
    if (blur >= 0.05) {
        float total = 1.0;
        for (int i = 1; i <= rings; ++i) {
            int ringSamples = i * samples;
            float w = mix(1.0, float(i) / float(rings), bias);
            for (int j = 0; j < ringSamples; ++j) {
                float theta = float(j) * 2.0 * PI / float(ringSamples);
                col += sampleColour(uv + vec2(cos(theta) * float(i) * sx, sin(theta) * float(i) * sy), blur) * w;
                total += w;
            }
        }
        col /= total;
    }
    // The frame's coverage goes on unchanged.
    out_FragColor = vec4(col, frame.a);
}
