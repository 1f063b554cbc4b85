// The built-in shaders of ShaderProgram: one process-wide shader object per
// source, compiled by the first program that asks and attached to every one.

#include "renderer/opengl/ShaderProgram.h"

#include <QMutex>

namespace OpenGL {

namespace {

// The values index both kBuiltInSources and the cache in builtInShader, so a new entry needs its
// source at the same position, and BuiltInCount stays last.
enum BuiltIn
{
    DefaultVertex,
    DefaultFragment,
    ColoredQuadVertex,
    ColoredQuadFragment,
    Rec709Luma,
    HSVConversion,
    Premultiplication,
    BuiltInCount
};

// The stage is kept beside the source because builtInShader needs it to create the shader object
// before compiling.
struct BuiltInSource
{
    Shader::ShaderTypeBit stage;
    const char *source;
};

// The luma, HSV and premultiplication sources define functions but no main, so a program using
// them needs another fragment shader that has one. Hue runs from 0 to 1: hsv (0.5, 1, 1) gives
// sector 3 and the colour (0, 1, 1), and rgb2hsv leads back to 0.5. Greys skip the divisions and
// get hue and saturation 0.
const BuiltInSource kBuiltInSources[BuiltInCount] = {
    {Shader::Vertex,
     "uniform highp mat4 uPMatrix; in highp vec2 aVertexPosition; in highp vec2 aTextureCoord; out highp vec2 "
     "vTextureCoord; void main(void) { gl_Position = uPMatrix * vec4(aVertexPosition, 0.0, 1.0); vTextureCoord = "
     "aTextureCoord; }"},
    {Shader::Fragment,
     "uniform sampler2D uTexture; in highp vec2 vTextureCoord; out vec4 fragColor; void main() { fragColor = "
     "texture(uTexture, vTextureCoord); }"},
    {Shader::Vertex,
     "uniform highp mat4 uMatrix; in highp vec2 aVertexPosition; void main(void) { gl_Position = uMatrix * "
     "vec4(aVertexPosition, 0.0, 1.0); }"},
    {Shader::Fragment, "uniform vec4 uColor; out vec4 fragColor; void main() { fragColor = uColor; }"},
    {Shader::Fragment, "float luma(vec4 color) { return dot(color.rgb, vec3(0.2125, 0.7154, 0.0721)); }"},
    {Shader::Fragment,
     "vec4 hsv2rgb(vec4 hsv) { float h = hsv.x; float s = hsv.y; float v = hsv.z; vec3 rgb = vec3(v, v, v); if (s "
     "!= 0.0) { float hh = mod(h, 1.0) * 6.0; if (hh == 6.0) hh = 0.0; int i = int(hh); float f = hh - float(i); "
     "float p = v * (1.0 - s); float q = v * (1.0 - s * f); float t = v * (1.0 - s * (1.0 - f)); if (i == 0) rgb = "
     "vec3(v, t, p); else if (i == 1) rgb = vec3(q, v, p); else if (i == 2) rgb = vec3(p, v, t); else if (i == 3) "
     "rgb = vec3(p, q, v); else if (i == 4) rgb = vec3(t, p, v); else rgb = vec3(v, p, q); } return vec4(rgb, "
     "hsv.w); } vec4 rgb2hsv(vec4 rgb) { float vmin = min(min(rgb.r, rgb.g), rgb.b); float vmax = max(max(rgb.r, "
     "rgb.g), rgb.b); float delta = vmax - vmin; float h = 0.0; float s = 0.0; float v = vmax; if (delta != 0.0) { "
     "s = delta / vmax; float deltaR = ((vmax - rgb.r) / 6.0 + delta / 2.0) / delta; float deltaG = ((vmax - "
     "rgb.g) / 6.0 + delta / 2.0) / delta; float deltaB = ((vmax - rgb.b) / 6.0 + delta / 2.0) / delta; if (rgb.r "
     "== vmax) h = deltaB - deltaG; else if (rgb.g == vmax) h = 1.0 / 3.0 + deltaR - deltaB; else if (rgb.b == "
     "vmax) h = 2.0 / 3.0 + deltaG - deltaR; } if (h < 0.0) h += 1.0; if (h > 1.0) h -= 1.0; return vec4(h, s, v, "
     "rgb.a); }"},
    {Shader::Fragment,
     "vec4 premultiply(vec4 color) { return vec4(color.rgb * color.a, color.a); } vec4 unpremultiply(vec4 color) { "
     "return color.a == 0.0 ? color : vec4(color.rgb / color.a, color.a); }"},
};

// Made safe against two threads asking first at the same time; the shader
// objects themselves live until the process ends.
Shader *builtInShader(BuiltIn which)
{
    static QMutex mutex;
    static Shader *shaders[BuiltInCount] = {};
    // Held through the compilation, so a second thread asking meanwhile waits and gets the
    // finished shader.
    QMutexLocker locker(&mutex);
    if (!shaders[which]) {
        shaders[which] = new Shader(Shader::ShaderType(kBuiltInSources[which].stage), nullptr);
        // Compiling needs a current GL context on the calling thread. The object is then reused by
        // later programs, whose contexts must share objects with that first one.
        shaders[which]->compileSourceCode(kBuiltInSources[which].source);
    }
    return shaders[which];
}

} // namespace

// Expects the attributes aVertexPosition and aTextureCoord and the matrix uPMatrix, and hands
// vTextureCoord to the fragment stage.
void ShaderProgram::addDefaultVertexShader()
{
    addShader(builtInShader(DefaultVertex));
}

void ShaderProgram::addDefaultFragmentShader()
{
    addShader(builtInShader(DefaultFragment));
}

// Passes on no texture coordinate, so it does not suit the default fragment shader, which reads
// one.
void ShaderProgram::addColoredQuadVertexShader()
{
    addShader(builtInShader(ColoredQuadVertex));
}

void ShaderProgram::addColoredQuadFragmentShader()
{
    addShader(builtInShader(ColoredQuadFragment));
}

void ShaderProgram::addRec709LumaFragmentShader()
{
    addShader(builtInShader(Rec709Luma));
}

void ShaderProgram::addHSVConversionFragmentShader()
{
    addShader(builtInShader(HSVConversion));
}

// Colour (1, 0.5, 0) at alpha 0.5 premultiplies to (0.5, 0.25, 0). The reverse returns pixels of
// alpha 0 unchanged, as there is nothing to divide by.
void ShaderProgram::addPremultiplicationFragmentShader()
{
    addShader(builtInShader(Premultiplication));
}

} // namespace OpenGL
