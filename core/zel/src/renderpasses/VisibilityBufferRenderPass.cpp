/*
 * Draws a model into a visibility buffer, either as per-pixel fragment lists written through
 * shader images or, where the needed extensions are missing, as ordinary integer colour targets.
 * The first start() settles the mode, and the later steps depend on it: which targets exist, how
 * the shader is built and what gets cleared. Each frame then sizes the targets, builds the program
 * if there is none yet, clears, draws and publishes the textures on the output ports. Clearing and
 * publishing do not wait for a model, so later passes get an emptied buffer when there is nothing
 * to draw.
 */
#include "renderpasses/VisibilityBufferRenderPass.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/GLUtilities.h"
#include "gl/GPUModel.h"
#include "gl/InstanceDataPlan.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "renderpasses/OwnedRenderTargets.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

#include <QMatrix4x4>

namespace Oberline {
namespace Zel {

namespace {

// The values index _inputs, so their order must match the addInput calls in the constructor.
enum Inputs
{
    Viewport = 0,
    ProjectionMatrix,
    CameraMatrix,
    Geometry
};

// The same rule ties these to _outputs and the addOutput calls.
enum Outputs
{
    HeadPointers = 0,
    NodeBuffer,
    NodeBufferWidth,
    Depth
};

// One missing extension is enough to fall back to plain colour targets. The query needs a current
// GL context, so it is reached from start() and not from the constructor.
bool contextHasGL4Features()
{
    return hasGLExtension("ARB_shader_atomic_counters") && hasGLExtension("ARB_shader_image_load_store")
           && hasGLExtension("ARB_shading_language_420pack");
}

// Replaces the texture at the attachment point by a new one of that format and size.
void remakeAttachment(FramebufferObject &framebuffer, unsigned attachmentPoint, unsigned internalFormat, int width,
                      int height)
{
    // The old texture leaves the framebuffer before it is deleted. Callers have the framebuffer
    // bound at this point.
    if (framebuffer.hasAttachment(attachmentPoint))
        delete framebuffer.detach(attachmentPoint);
    // An empty size leaves the attachment point bare, after the old texture has gone.
    if (width < 1 || height < 1)
        return;
    auto *texture = new Texture(nullptr);
    texture->create2D(GL_TEXTURE_2D, internalFormat, width, height);
    framebuffer.attach(texture, attachmentPoint, 0);
}

} // namespace

VisibilityBufferRenderPass::VisibilityBufferRenderPass(quint64 flagValues, quint64 flagMask)
    : _flagValues(flagValues)
    , _flagMask(flagMask)
{
    registerPortMetaTypes();
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_ProjectionMatrix"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_CameraMatrix"), QVariant());
    addInput(QStringLiteral("Zel_ZelGPUModel*_Geometry"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_HeadPointers"));
    addOutput(QStringLiteral("Zel_ZelTexture*_NodeBuffer"));
    addOutput(QStringLiteral("Zel_int_NodeBufferWidth"));
    addOutput(QStringLiteral("Zel_ZelTexture*_Depth"));
}

// Runs once per pass object, since start() checks _modeDecided. Targets and program are made for
// the chosen mode and would not fit the other.
void VisibilityBufferRenderPass::decideMode()
{
    _modeDecided = true;
    _gl4 = contextHasGL4Features();
    ZEL_LOG_DEBUG(_gl4 ? "Using GL4 mode" : "Using non-GL4 mode");
    // List order matters: entry i becomes colour attachment i and fragment output i, so head
    // pointers are attachment 0 and nodes attachment 1, which start() relies on when it clears and
    // publishes them. In GL4 mode the list stays empty and no output locations are set.
    if (!_gl4)
        _outputTargets
            = {{QStringLiteral("out_HeadPointer"), GL_R32UI}, {QStringLiteral("out_NodeBuffer"), GL_RGBA32UI}};
}

// Leaves its result in _programFailed. A missing plan and a failed build are both remembered, so
// start() does not try again each frame but goes on reporting the error code.
void VisibilityBufferRenderPass::buildProgram()
{
    InstanceDataPlan *instanceInfo = requireInstanceDataPlan("InstanceInfo", "VisibilityBufferRenderPass");
    if (!instanceInfo) {
        _programFailed = true;
        return;
    }
    _program = new ShaderProgram(nullptr);
    QStringList locations;
    for (const auto &target : _outputTargets.get())
        locations << target.first;
    if (!locations.isEmpty())
        _program->setFragDataLocations(locations);
    _program->addShader(GL_VERTEX_SHADER, renderPassSource(QStringLiteral("visibilityBufferVS.glsl")));
    _program->addShader(GL_VERTEX_SHADER, instanceInfo->glslc());
    _program->addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("ZelUtilities.glslc"));
    // The placeholder in the fragment source receives 0 in GL4 mode and 1 otherwise, so one source
    // serves both modes.
    _program->addShader(GL_FRAGMENT_SHADER,
                        renderPassSource(QStringLiteral("visibilityBufferFS.glsl")).arg(_gl4 ? "0" : "1"));
    _programFailed = !buildRenderPassProgram(*_program, "VisibilityBufferRenderPass");
}

// In GL4 mode just the head pointers follow the view, one texel per pixel, while the node buffer
// keeps its fixed size. In the other mode both colour targets and the depth target are remade
// together, because they belong to one framebuffer.
void VisibilityBufferRenderPass::remakeTargets(int width, int height)
{
    if (_gl4) {
        AutoBinder binder(_headClear);
        remakeAttachment(*_headClear, GL_COLOR_ATTACHMENT0, GL_R32UI, width, height);
        return;
    }
    AutoBinder binder(_framebuffer);
    for (int i = 0; i < _outputTargets.get().size(); ++i)
        remakeAttachment(*_framebuffer, GL_COLOR_ATTACHMENT0 + unsigned(i), _outputTargets.get()[i].second, width,
                         height);
    remakeAttachment(*_framebuffer, GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT32F, width, height);
}

// The counter keeps counting past the buffer's end, so it tells how many
// fragments were dropped.
void VisibilityBufferRenderPass::warnOnOverflow()
{
    // The read goes to whatever buffer is bound to the atomic counter target, so this must run
    // between bind() and unbind() of _counter, and after the barrier that makes the shader's
    // increments visible. It also waits for the GPU to finish the draw.
    GLuint recorded = 0;
    zgl::glGetBufferSubData(GL_ATOMIC_COUNTER_BUFFER, 0, sizeof recorded, &recorded);
    const quint64 capacity = quint64(kGL4NodeBufferWidth) * quint64(kGL4NodeBufferWidth);
    // Capacity is 4096 * 4096 = 16777216 nodes. A count of 17000000 means 222784 fragments were
    // dropped; a count of exactly 16777216 gives no warning.
    if (recorded > capacity)
        ZEL_LOG_WARNING("Visibility buffer full: %u fragments, %llu stored, the rest dropped", unsigned(recorded),
                        static_cast<unsigned long long>(capacity));
}

void VisibilityBufferRenderPass::start(RenderCallbacks *)
{
    if (!_modeDecided)
        decideMode();

    const PassView view
        = portView(_inputs[Viewport].value, _inputs[ProjectionMatrix].value, _inputs[CameraMatrix].value);
    GPUModel *model = portGPUModel(_inputs[Geometry].value);
    // Without GL4 the node texture has the size of the view: a view 1280 pixels wide gives 1280,
    // while GL4 mode gives 4096 for any view.
    const int nodeBufferWidth = _gl4 ? kGL4NodeBufferWidth : view.width;

    // Must exist before remakeTargets() and the clears below dereference it.
    if (_gl4 && !_headClear)
        _headClear = new FramebufferObject(nullptr);
    if (_gl4 && !_nodeClear) {
        _nodeClear = new FramebufferObject(nullptr);
        // Allocated once, never resized: 256 MiB of nodes.
        AutoBinder binder(_nodeClear);
        remakeAttachment(*_nodeClear, GL_COLOR_ATTACHMENT0, GL_RGBA32UI, kGL4NodeBufferWidth, kGL4NodeBufferWidth);
    }
    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);

    // The draw target of GL4 mode only gives the framebuffer its size.
    Texture *sizeTarget = nullptr;
    // Borrowed from the pool for this frame only, and given back once the outputs are set.
    if (_gl4 && view.width > 0 && view.height > 0) {
        sizeTarget = TextureManager::Instance().tempTexture(RGBA16F, view.width, view.height, 1, 1);
        AutoBinder binder(_framebuffer);
        _framebuffer->attach(sizeTarget, GL_COLOR_ATTACHMENT0, 0);
    }

    // An unchanged view keeps its textures; their old contents are cleared below.
    if (view.width != _width || view.height != _height) {
        _width = view.width;
        _height = view.height;
        remakeTargets(view.width, view.height);
    }

    if (!_program && !_programFailed)
        buildProgram();
    if (_programFailed)
        setErrorCode(0xFFFFFFFFu);

    // Holds a single 32-bit count, hence the four bytes. It is made once and reused by later
    // frames.
    if (_gl4 && !_counter.get()) {
        _counter = OpenGLDeviceContext::current()->newBuffer();
        _counter.get()->setIndexedTarget(GL_ATOMIC_COUNTER_BUFFER, 0, 0, 4);
        AutoBinder binder(_counter.get().data());
        const GLuint zero = 0;
        _counter.get()->uploadArbitraryData(&zero, 1, GL_DYNAMIC_DRAW, sizeof zero);
    }

    const bool drawable = view.width > 0 && view.height > 0;
    if (_gl4 && drawable) {
        zgl::glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        {
            // The count restarts with each drawn frame. Otherwise it would go on from the previous
            // frame's total until the node buffer ran out.
            AutoBinder binder(_counter.get().data());
            const GLuint zero = 0;
            zgl::glBufferSubData(GL_ATOMIC_COUNTER_BUFFER, 0, sizeof zero, &zero);
        }
        for (FramebufferObject *clear : {_headClear.get(), _nodeClear.get()}) {
            AutoBinder binder(clear);
            clear->setDrawBuffers();
            // Integer targets are cleared through the integer entry point.
            const GLuint zeros[4] = {0, 0, 0, 0};
            zgl::glClearBufferuiv(GL_COLOR, 0, zeros);
        }
    }

    if (drawable) {
        AutoBinder framebufferBinder(_framebuffer);
        _framebuffer->setDrawBuffers();
        if (!_gl4) {
            const GLuint zeros[4] = {0, 0, 0, 0};
            zgl::glClearBufferuiv(GL_COLOR, 0, zeros);
            zgl::glClearBufferuiv(GL_COLOR, 1, zeros);
            // glClear leaves depth untouched while depth writes are masked off, and earlier
            // drawing may have left them so.
            zgl::glDepthMask(GL_TRUE);
            zgl::glClear(GL_DEPTH_BUFFER_BIT);
        }
        if (model && _program && !_programFailed) {
            // In GL4 mode the framebuffer has no depth attachment, so the test rejects nothing and
            // hidden fragments are recorded too. In the other mode it is what leaves one fragment
            // per pixel.
            zgl::glEnable(GL_DEPTH_TEST);
            zgl::glDepthMask(GL_TRUE);
            AutoBinder programBinder(_program);
            Texture *headPointers = _gl4 ? attachedTarget(*_headClear, GL_COLOR_ATTACHMENT0) : nullptr;
            Texture *nodes = _gl4 ? attachedTarget(*_nodeClear, GL_COLOR_ATTACHMENT0) : nullptr;
            if (_gl4) {
                _counter.get()->bind();
                // Image units 0 and 1 must agree with the values given to u_HeadPointerImage and
                // u_NodeBufferImage below.
                zgl::glBindImageTexture(0, headPointers->textureID(), 0, GL_FALSE, 0, GL_READ_WRITE, GL_R32UI);
                zgl::glBindImageTexture(1, nodes->textureID(), 0, GL_FALSE, 0, GL_READ_WRITE, GL_RGBA32UI);
            }
            _program->setUniform(QStringLiteral("u_ProjectionMatrix"), QVariant(view.projection));
            _program->setUniform(QStringLiteral("u_CameraMatrix"), QVariant(view.camera));
            if (_program->hasUniform(QStringLiteral("u_NodeBufferImageWidth")))
                _program->setUniform(QStringLiteral("u_NodeBufferImageWidth"), QVariant(nodeBufferWidth));
            if (_gl4) {
                _program->setUniform(QStringLiteral("u_HeadPointerImage"), QVariant(0));
                _program->setUniform(QStringLiteral("u_NodeBufferImage"), QVariant(1));
            }
            model->draw(_program, _flagValues, _flagMask, WindingNone, false);
            if (_gl4) {
                zgl::glBindImageTexture(0, 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_R32UI);
                zgl::glBindImageTexture(1, 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RGBA32UI);
                // Shader image and counter writes are not ordered against later reads by
                // themselves. The fetch and image bits cover passes that sample or reorder the
                // lists; the counter and buffer bits cover the readback that follows and the next
                // frame's reset.
                zgl::glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT
                                     | GL_ATOMIC_COUNTER_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
                warnOnOverflow();
                _counter.get()->unbind();
            }
        }
    }

    if (_gl4) {
        _outputs[HeadPointers].value
            = textureValue(_headClear ? attachedTarget(*_headClear, GL_COLOR_ATTACHMENT0) : nullptr);
        _outputs[NodeBuffer].value = textureValue(attachedTarget(*_nodeClear, GL_COLOR_ATTACHMENT0));
        // Detached before release, so this framebuffer no longer refers to a texture the pool may
        // hand to someone else.
        if (sizeTarget) {
            AutoBinder binder(_framebuffer);
            _framebuffer->detach(GL_COLOR_ATTACHMENT0);
            TextureManager::Instance().releaseTempTextureRef(sizeTarget, 1);
        }
    } else {
        _outputs[HeadPointers].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT0));
        _outputs[NodeBuffer].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT1));
    }
    _outputs[NodeBufferWidth].value = nodeBufferWidth;
}

} // namespace Zel
} // namespace Oberline
