/*
 * Turns a visibility buffer back into a shaded image by drawing one fullscreen quad whose fragment
 * shader looks up the model's data itself. Each frame start() collects the vertex and index
 * buffers of the model's first draw buffers, exposes them as buffer textures, and binds them next
 * to the head-pointer and node textures and the model's material and object data. The model passed
 * in must therefore be the one the visibility buffer was drawn from. If an ingredient is missing,
 * the frame is cleared and still published, so later passes keep a valid input as long as the view
 * is not empty.
 */
#include "renderpasses/VisibilityDeferredRenderPass.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/GPUModel.h"
#include "gl/InstanceDataCollection.h"
#include "gl/InstanceDataPlan.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "gl/UniformBufferObject.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/OwnedRenderTargets.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

#include <QMatrix4x4>

namespace Oberline {
namespace Zel {

namespace {

// The values index _inputs and must keep the order of the addInput calls below.
enum Inputs
{
    Viewport = 0,
    ProjectionMatrix,
    CameraMatrix,
    HeadPointers,
    NodeBuffer,
    NodeBufferWidth,
    Geometry
};

const RenderTargetList kFrameTarget = {{QStringLiteral("out_FragColor"), GL_RGBA}};

// Ties a vertex buffer, found by name in the model's vertex array object, to the texel format it
// is read with and the sampler uniform that receives it.
struct AttributeSource
{
    const char *buffer;
    unsigned format;
    const char *sampler;
};

// The position in this table is also the slot in _attributes and in the sources array of start().
// Slot 3, past the end of the table, is the index buffer.
const AttributeSource kAttributes[3] = {{"va_Vertex", GL_RGB32F, "u_VertexBuffer"},
                                        {"va_TexCoord", GL_RG32F, "u_texCoordBuffer"},
                                        {"va_Normal", GL_RGB32F, "u_NormalBuffer"}};

} // namespace

VisibilityDeferredRenderPass::VisibilityDeferredRenderPass()
{
    registerPortMetaTypes();
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_ProjectionMatrix"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_CameraMatrix"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_HeadPointers"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_NodeBuffer"), QVariant());
    addInput(QStringLiteral("Zel_int_NodeBufferWidth"), QVariant());
    addInput(QStringLiteral("Zel_ZelGPUModel*_Geometry"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
}

void VisibilityDeferredRenderPass::start(RenderCallbacks *)
{
    const PassView view
        = portView(_inputs[Viewport].value, _inputs[ProjectionMatrix].value, _inputs[CameraMatrix].value);
    Texture *headPointers = portTexture(_inputs[HeadPointers].value);
    Texture *nodes = portTexture(_inputs[NodeBuffer].value);
    const int nodeBufferWidth = portInt(_inputs[NodeBufferWidth].value);
    GPUModel *model = portGPUModel(_inputs[Geometry].value);
    // Only drawable 0 is used, and the material and object data below are taken at index 0 to
    // match.
    DrawBuffers *buffers = model && model->numDrawables() > 0 ? model->drawBuffers(0) : nullptr;

    // The buffers this frame's model has; a missing one means nothing is shaded.
    QSharedPointer<BufferObject> sources[4];
    // Slots 0 to 2 must all be filled for the model to be usable. Slot 3 may stay null, which
    // means a draw without indices and not an error.
    bool usable = buffers && buffers->VAO();
    if (usable) {
        for (int k = 0; k < 3; ++k) {
            sources[k] = buffers->VAO()->bo(QString::fromLatin1(kAttributes[k].buffer));
            usable = usable && sources[k];
        }
        sources[3] = buffers->indexBO();
        // The index buffer is read as 32-bit integers.
        if (sources[3] && buffers->indexType() != GL_UNSIGNED_INT)
            usable = false;
    }
    // Logged once per pass object, and not at all when there is no model or it has no drawables.
    if (buffers && !usable && !_warnedUnusable) {
        _warnedUnusable = true;
        ZEL_LOG_WARNING("VisibilityDeferredRenderPass: the model's first draw buffers lack va_Vertex, va_TexCoord or "
                        "va_Normal, or have indices other than 32-bit; nothing is shaded");
    }

    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);
    // The colour target is remade only when the view size changes; otherwise last frame's texture
    // is cleared and drawn over.
    if (view.width != _width || view.height != _height) {
        _width = view.width;
        _height = view.height;
        remakeRenderTargets(*_framebuffer, kFrameTarget, false, view.width, view.height, GL_UNSIGNED_BYTE);
    }

    // A missing plan leaves _program null without setting _programFailed, so the lookup is
    // repeated next frame. A failed build is final, because _program is then set and is not built
    // again.
    if (!_program && !_programFailed) {
        InstanceDataPlan *instanceInfo = requireInstanceDataPlan("InstanceInfo", "VisibilityDeferredRenderPass");
        InstanceDataPlan *material = requireInstanceDataPlan("OBJMaterial", "VisibilityDeferredRenderPass");
        if (instanceInfo && material) {
            _program = new ShaderProgram(nullptr);
            _program->setFragDataLocations({QStringLiteral("out_FragColor")});
            _program->addShader(GL_VERTEX_SHADER, passThroughVertexSource());
            _program->addShader(GL_FRAGMENT_SHADER, renderPassSource(QStringLiteral("visibilityDeferredFS.glsl")));
            _program->addShaderFromFile(GL_FRAGMENT_SHADER, QStringLiteral("VisibilityBuffer.glslc"));
            _program->addShaderFromFile(GL_FRAGMENT_SHADER, QStringLiteral("TextureManager.glslc"));
            _program->addShader(GL_FRAGMENT_SHADER, instanceInfo->glslc());
            _program->addShader(GL_FRAGMENT_SHADER, material->glslc());
            _programFailed = !buildRenderPassProgram(*_program, "VisibilityDeferredRenderPass");
        }
    }
    const bool ready = _program && !_programFailed;
    if (!ready)
        setErrorCode(0xFFFFFFFFu);
    // The quad is made for a particular program, so it has to wait until one has been built
    // successfully.
    if (ready && !_quad) {
        _quad = fullscreenQuadFor(_program);
    }

    if (view.width > 0 && view.height > 0) {
        AutoBinder framebufferBinder(_framebuffer);
        _framebuffer->setDrawBuffers();
        zgl::glClear(GL_COLOR_BUFFER_BIT);

        // Without both halves of the buffer there is nothing to walk: the cleared frame stands.
        if (ready && usable && headPointers && nodes && nodeBufferWidth > 0) {
            const bool indexed = bool(sources[3]);
            for (int k = 0; k < 4; ++k) {
                if (!sources[k])
                    continue;
                // The textures are created on first use and kept; slot 3 is created only once an
                // indexed model turns up. The target is set before the first bind because GL fixes
                // a texture's type at that moment.
                if (!_attributes[k]) {
                    _attributes[k] = new Texture(nullptr);
                    _attributes[k]->setTarget(GL_TEXTURE_BUFFER);
                }
                // Pointed at this frame's buffers, so another model is read through its own.
                AutoBinder binder(_attributes[k]);
                // A buffer texture refers to the buffer's storage and copies nothing. One texel is
                // one whole element: three floats for a position, two for a texture coordinate,
                // one integer for an index.
                zgl::glTexBuffer(GL_TEXTURE_BUFFER, k < 3 ? kAttributes[k].format : GL_R32I, sources[k]->getBO());
            }

            // The quad has to reach every pixel, whatever depth state earlier drawing left behind.
            AutoDisabler depthTest(GL_DEPTH_TEST);
            AutoBinder programBinder(_program);
            AutoBinder headBinder(headPointers);
            AutoBinder nodeBinder(nodes);
            AutoBinder vertexBinder(_attributes[0]);
            AutoBinder texCoordBinder(_attributes[1]);
            AutoBinder normalBinder(_attributes[2]);
            // Bound by hand because an AutoBinder inside this branch would end with the branch,
            // before the draw. The matching unbind comes after the draw.
            if (indexed)
                _attributes[3]->bind();

            // The linker drops uniforms the shader does not use, so a name that is absent is
            // skipped.
            const auto set = [this](const char *name, const QVariant &value) {
                const QString uniform = QString::fromLatin1(name);
                if (_program->hasUniform(uniform))
                    _program->setUniform(uniform, value);
            };
            set("u_SamplerHeadPointer", headPointers->unit());
            set("u_SamplerNodeBuffer", nodes->unit());
            set("u_SamplerNodeBufferWidth", nodeBufferWidth);
            // Goes through the same table that chose the buffers, so each sampler gets the unit of
            // its own texture.
            for (int k = 0; k < 3; ++k)
                set(kAttributes[k].sampler, _attributes[k]->unit());
            if (indexed)
                set("u_IndexBuffer", _attributes[3]->unit());
            set("u_CameraMatrix", view.camera);
            set("u_ProjectionMatrix", view.projection);
            set("u_NormalMatrix", view.camera.inverted().transposed());
            set("u_InvProjMatrix", view.projection.inverted());
            set("u_InvCameraMatrix", view.camera.inverted());
            set("u_indexedDraw", indexed);

            TextureManager &textures = TextureManager::Instance();
            AutoBinder quadBinder(_quad.data());
            QSharedPointer<UniformBufferObject> commands
                = buffers->getDrawElementsIndirectCommandsUniformBufferObject();
            // Commands, materials and objects may each be null; the draw then goes ahead without
            // them, and the same checks guard the unbinding.
            if (commands)
                commands->bind(_program);
            InstanceDataCollection *materials = model->materialData(0);
            InstanceDataCollection *objects = model->objectData(0);
            if (materials)
                materials->bind(_program, &textures);
            if (objects)
                objects->bind(_program, &textures);
            // Both collections are handed the texture manager first, and it is bound after them.
            // Past the draw it is unbound before them, so the releases run in reverse order.
            textures.bind(_program);
            _quad->draw(_program);
            if (indexed)
                _attributes[3]->unbind();
            textures.unbind(_program);
            if (objects)
                objects->unbind(_program, &textures);
            if (materials)
                materials->unbind(_program, &textures);
            if (commands)
                commands->unbind(_program);
        }
    }

    // Set on each path, shaded or not. The texture belongs to this pass and is overwritten by its
    // next frame.
    _outputs[0].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT0));
}

} // namespace Zel
} // namespace Oberline
