/*
 * Runs a shader program supplied as source strings and wires it to the pass's ports by their
 * names. On the first frame start sorts the ports into index tables and builds the program from
 * them; later frames reuse both. Each frame then settles the output size, attaches pooled
 * textures, binds the samplers, calls the virtual setUniforms and draws either the connected
 * geometry or a full-screen quad. Sources and ports therefore have to be in place before the first
 * start, while blend mode and clearing are read anew on each frame.
 */
#include "renderpasses/ShaderRenderPass.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/PooledTextures.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

#include <QColor>
#include <QVarLengthArray>

namespace Oberline {
namespace Zel {

namespace {

// Besides marking the kind of a port, the prefix is cut off to form the shader name, so
// "Zel_ZelTexture*_Color" leaves "Color".
const QString kTexturePrefix = QStringLiteral("Zel_ZelTexture*_");
const QString kGeometryPrefix = QStringLiteral("Zel_ZelDrawBuffers*_");
const QString kViewportInput = QStringLiteral("Zel_QRect_Viewport");

QString copyFragmentSource()
{
    return renderPassSource(QStringLiteral("copyFS.glsl"));
}

// Value types that setUniforms passes on. Textures and geometry are missing here because start
// handles them itself, and a port with a type outside this list is silently skipped.
bool isUniformType(int type)
{
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QRect:
    case QMetaType::QSize:
    case QMetaType::QColor:
    case QMetaType::QMatrix4x4:
    case QMetaType::QVector2D:
    case QMetaType::QVector3D:
    case QMetaType::QVector4D:
        return true;
    default:
        return false;
    }
}

} // namespace

// With the default sources the pass runs copyFS.glsl over the full-screen quad until other sources
// are set.
ShaderRenderPass::ShaderRenderPass()
    : _vertexSource(passThroughVertexSource())
    , _fragmentSource(copyFragmentSource())
{
    registerPortMetaTypes();
    addInput(kViewportInput, QVariant());
}

// Like the other source setters this just stores the text. buildProgram reads it once, so a call
// after the first frame does not change a program that is already built.
void ShaderRenderPass::setVertexShaderSource(const QString &source)
{
    _vertexSource = source;
}

void ShaderRenderPass::setFragmentShaderSource(const QString &source)
{
    _fragmentSource = source;
}

// An empty string leaves the stage out of the program; the two tessellation stages work the same
// way.
void ShaderRenderPass::setGeometryShaderSource(const QString &source)
{
    _geometrySource = source;
}

void ShaderRenderPass::setTessellationControlShaderSource(const QString &source)
{
    _tessControlSource = source;
}

void ShaderRenderPass::setTessellationEvaluationShaderSource(const QString &source)
{
    _tessEvaluationSource = source;
}

void ShaderRenderPass::setBlend(BlendMode mode)
{
    _blend = mode;
}

void ShaderRenderPass::setClear(bool clear)
{
    _clear = clear;
}

// Sorts ports by name prefix. _uniformNames gets one entry per input, texture or not, so it can be
// indexed by port number and its size tells start whether the tables are filled.
void ShaderRenderPass::buildTables()
{
    for (int i = 0; i < _inputs.size(); ++i) {
        const QString &name = _inputs[i].name;
        if (name.startsWith(kTexturePrefix)) {
            _textureInputs.get().append(i);
            _uniformNames.get().append(("u_" + name.mid(kTexturePrefix.size())).toUtf8());
        } else if (name.startsWith(kGeometryPrefix)) {
            // A single index is kept, so with several geometry inputs the last one is drawn.
            _geometryInput = i;
            _uniformNames.get().append(("u_" + name.mid(kGeometryPrefix.size())).toUtf8());
        } else {
            _uniformNames.get().append(name.toUtf8());
        }
    }
    for (int i = 0; i < _outputs.size(); ++i)
        if (_outputs[i].name.startsWith(kTexturePrefix))
            _textureOutputs.get().append(i);
}

// Needs the tables from buildTables. Fragment output o_X gets its location from its place in
// _textureOutputs, the same number k that start uses for GL_COLOR_ATTACHMENT0 + k. The locations
// are given before the link because OpenGL applies them at link time.
bool ShaderRenderPass::buildProgram()
{
    _program = new ShaderProgram(nullptr);
    QStringList fragOutputs;
    for (int i : qAsConst(_textureOutputs.get()))
        fragOutputs << QStringLiteral("o_") + _outputs[i].name.mid(kTexturePrefix.size());
    _program->setFragDataLocations(fragOutputs);
    _program->addShader(GL_VERTEX_SHADER, _vertexSource);
    _program->addShader(GL_FRAGMENT_SHADER, _fragmentSource);
    if (!_geometrySource.isEmpty())
        _program->addShader(GL_GEOMETRY_SHADER, _geometrySource);
    if (!_tessControlSource.isEmpty())
        _program->addShader(GL_TESS_CONTROL_SHADER, _tessControlSource);
    if (!_tessEvaluationSource.isEmpty())
        _program->addShader(GL_TESS_EVALUATION_SHADER, _tessEvaluationSource);
    return buildRenderPassProgram(*_program, "ShaderRenderPass");
}

void ShaderRenderPass::start(RenderCallbacks *)
{
    // 1. Size from the viewport, looked up by name.
    int width = 0;
    int height = 0;
    const int viewportIndex = findInput(kViewportInput);
    if (viewportIndex != kNoPort) {
        const PassView view = portView(_inputs[viewportIndex].value);
        width = view.width;
        height = view.height;
    }

    // 2. Port tables, on the first frame.
    if (_uniformNames.get().size() != numInputs())
        buildTables();

    // 3. Texture inputs; missing ones sample as transparent black.
    QVarLengthArray<Texture *, 256> textures(_textureInputs.get().size());
    QVarLengthArray<Texture *, 256> pooledInputs(_textureInputs.get().size());
    for (int k = 0; k < _textureInputs.get().size(); ++k) {
        Texture *texture = portTexture(_inputs[_textureInputs.get()[k]].value);
        pooledInputs[k] = texture;
        // Without a viewport width the first connected texture sets the size: with input 0 empty
        // and input 1 at 800 x 600, the pass renders 800 x 600 whatever follows.
        if (texture && width == 0) {
            AutoBinder binder(texture);
            width = texture->width(0);
            height = texture->height(0);
        }
        if (!texture) {
            if (!_transparent)
                _transparent = TextureManager::Instance().textureForColor(QColor(Qt::transparent));
            texture = _transparent;
        }
        textures[k] = texture;
    }

    // 4. Geometry.
    DrawBuffers *geometry = _geometryInput >= 0 ? portDrawBuffers(_inputs[_geometryInput].value) : nullptr;

    // Runs on the failure path as well as at the end, so the inputs are given back either way.
    auto releaseInputs = [&]() {
        for (Texture *texture : pooledInputs)
            releaseInputTexture(texture);
    };

    // A program that did not build draws nothing: the frame is a failure, never a success.
    if (!_programBuilt) {
        _programBuilt = true;
        _programFailed = !buildProgram();
    }
    if (_programFailed) {
        // Empties the ports so that a failed frame does not pass on a texture from an earlier one.
        for (int i : qAsConst(_textureOutputs.get()))
            _outputs[i].value = QVariant();
        releaseInputs();
        setErrorCode(0xFFFFFFFFu);
        return;
    }

    // 5. Framebuffer.
    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);

    // 6. Output size, at least 1 x 1; a new size clears even with clearing off.
    const unsigned int outWidth = unsigned(qMax(1, width));
    const unsigned int outHeight = unsigned(qMax(1, height));
    bool clear = _clear;
    // The stored size starts at 0 x 0 and the new one is at least 1 x 1, so the first frame takes
    // this branch too.
    if (outWidth != _width || outHeight != _height) {
        _width = outWidth;
        _height = outHeight;
        clear = true;
    }

    {
        // 7. Pooled outputs.
        AutoBinder framebufferBinder(_framebuffer);
        TextureManager &manager = TextureManager::Instance();
        for (int k = 0; k < _textureOutputs.get().size(); ++k) {
            Texture *target = manager.tempTexture(RGBA, int(_width), int(_height), 1, 1);
            _framebuffer->attach(target, GL_COLOR_ATTACHMENT0 + unsigned(k), 0);
        }

        // 9. The shared quad when nothing else is drawn.
        if (!geometry && !_quad) {
            _quad = fullscreenQuadFor(_program);
        }

        // 10. State.
        _framebuffer->setDrawBuffers();
        zgl::glDisable(GL_DEPTH_TEST);
        // Additive turns 0.3 over 0.5 into 0.8. Over expects premultiplied colour: 0.25 with alpha
        // 0.5 on top of 0.8 gives 0.25 + 0.8 * 0.5 = 0.65.
        switch (_blend) {
        case NoBlend:
            zgl::glDisable(GL_BLEND);
            break;
        case Additive:
            zgl::glEnable(GL_BLEND);
            zgl::glBlendFunc(GL_ONE, GL_ONE);
            break;
        default:
            zgl::glEnable(GL_BLEND);
            zgl::glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        }
        if (clear)
            zgl::glClear(GL_COLOR_BUFFER_BIT);

        {
            // 11. Program and samplers.
            AutoBinder programBinder(_program);
            // k counts texture inputs, while _textureInputs[k] is the port number that finds the
            // uniform name. A texture that does not bind is skipped and its sampler keeps its
            // earlier value.
            for (int k = 0; k < textures.size(); ++k) {
                Texture *texture = textures[k];
                if (!texture || !texture->bind())
                    continue;
                // These parameters belong to the texture object, not to the pass, so they stay in
                // force for later users of the same texture.
                zgl::glTexParameteri(texture->target(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                zgl::glTexParameteri(texture->target(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                zgl::glTexParameteri(texture->target(), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                zgl::glTexParameteri(texture->target(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                _program->setUniform(QString::fromUtf8(_uniformNames.get()[_textureInputs.get()[k]]),
                                     QVariant(texture->unit()));
            }

            // 12, 13.
            setUniforms();
            // Drawing covers the whole target from its corner; the viewport input contributes its
            // size and not its origin.
            zgl::glViewport(0, 0, GLsizei(_width), GLsizei(_height));

            // 14. Draw.
            if (geometry) {
                {
                    // Done on each frame because the connected geometry can change, while the pass
                    // keeps its own quad.
                    AutoBinder vaoBinder(geometry->VAO().data());
                    geometry->VAO()->enableShaderProgramArrays(_program);
                }
                AutoBinder geometryBinder(geometry);
                // Lets the vertex shader choose the size when the geometry consists of points.
                AutoEnabler pointSize(GL_PROGRAM_POINT_SIZE);
                geometry->draw(_program);
            } else {
                AutoBinder quadBinder(_quad.data());
                _quad->draw(_program);
            }

            // 15.
            for (int k = 0; k < textures.size(); ++k)
                if (textures[k])
                    textures[k]->unbind();
            if (_blend != NoBlend)
                zgl::glDisable(GL_BLEND);
        }

        // 16. Publish.
        for (int k = 0; k < _textureOutputs.get().size(); ++k) {
            // Attachment and port numbers differ once other outputs come first: with a texture at
            // port 1 behind a plain value at port 0, k is 0 and i is 1.
            const int i = _textureOutputs.get()[k];
            publishAttachment(*_framebuffer, GL_COLOR_ATTACHMENT0 + unsigned(k), _outputs[i].value,
                              _numOutputUsers.value(i));
        }
    }

    // 17.
    releaseInputs();
}

// Default mapping of value ports to uniforms of the same name. start calls it with the program
// bound and the samplers set, and an override can rely on that.
void ShaderRenderPass::setUniforms()
{
    if (!_program)
        return;
    for (const Port &input : qAsConst(_inputs)) {
        // An unconnected port holds a null value of no listed type, so the uniform keeps what the
        // program already had.
        if (!isUniformType(input.value.userType()))
            continue;
        if (_program->hasUniform(input.name))
            _program->setUniform(input.name, input.value);
    }
}

} // namespace Zel
} // namespace Oberline
