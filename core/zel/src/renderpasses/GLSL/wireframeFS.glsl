#version 150

uniform sampler2D u_IdSampler;
uniform int u_IdSamplerWidth;
uniform int u_IdSamplerHeight;
uniform vec4 u_WireframeColour;
in vec2 vo_TexCoord;
out vec4 out_FragColor;

// Identifiers stored as floats a little below an integer count as that integer.
ivec4 Clampi(vec4 v)
{
    return ivec4(floor(v + 0.1));
}

void main()
{
    ivec4 S = Clampi(texture(u_IdSampler, vo_TexCoord));
    float dx = 1.0 / float(u_IdSamplerWidth);
    float dy = 1.0 / float(u_IdSamplerHeight);
    vec2 offsets[8] = vec2[8](vec2(-dx, -dy), vec2(-dx, dy), vec2(dx, -dy), vec2(dx, dy), vec2(-dx, 0.0),
                              vec2(0.0, -dy), vec2(0.0, dy), vec2(dx, 0.0));
    float sum = 0.0;
    for (int i = 0; i < 8; ++i) {
        ivec4 n = Clampi(texture(u_IdSampler, vo_TexCoord + offsets[i]));
        if (S.r != n.r)
            sum += 1.0;
        else if (abs(S.b - n.b) > 0)
            sum += 0.33;
    }
    out_FragColor = u_WireframeColour * (sum / 8.0);
}
