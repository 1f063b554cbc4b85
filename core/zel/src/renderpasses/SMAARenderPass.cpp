/*
 * Smooths the edges of a frame with a chain of full-screen draws, each writing a pooled texture
 * that a later one reads. start() settles the mode, rebuilds the programs when size or options
 * change, then goes from edges to weights to blended colour. In mode 1 it also resolves that
 * colour against the one kept from the frame before, using motion from the velocity port or
 * derived from depth. edgeDetection() switches the stencil test on and blendingWeightCalculation()
 * switches it off, so the two must run as a pair, in that order.
 */
#include "renderpasses/SMAARenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/GLSLMacroProcessor.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/SMAATables.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/PooledTextures.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

namespace Oberline {
namespace Zel {

namespace {

// Used as indices into _inputs, so the order must match the addInput() calls of the constructor.
enum Inputs
{
    Viewport = 0,
    Frame,
    SmaaMode,
    SupportTransparency,
    Predicate,
    Depth,
    Velocity,
    CameraMatrix,
    ProjectionMatrix,
    JitterIndex
};

// Every sampler of the shaders reads linearly and clamps to the edge.
void setSampling(Texture *texture)
{
    AutoBinder binder(texture);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Pooled textures may come back with another user's sampling state, so it is set on every borrow.
// The caller holds one reference and has to release it or keep the texture.
Texture *borrow(TextureFormat format, int width, int height)
{
    Texture *texture = TextureManager::Instance().tempTexture(format, width, height, 1, 1);
    setSampling(texture);
    return texture;
}

// Uploads a lookup table as a texture of its own rather than a pooled one, because its content has
// to outlive the frame.
Texture *tableTexture(unsigned internalFormat, unsigned format, int width, int height, int alignment,
                      const std::vector<std::uint8_t> &data)
{
    Texture *texture = new Texture(nullptr);
    texture->create2D(GL_TEXTURE_2D, internalFormat, width, height);
    setSampling(texture);
    AutoBinder binder(texture);
    GLint previousAlignment = 4;
    zgl::glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    // The rows are tightly packed, while OpenGL pads each row to the alignment: with 4, a row of 5
    // bytes would be read as 8 and the following rows would be skewed. The old value is put back
    // below because it is context state that other uploads rely on.
    zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, data.data());
    zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    return texture;
}

// All programs of one init() share the processor, so they see the same defines.
ShaderProgram *buildProgram(GLSLMacroProcessor &processor, const QStringList &outputs, const QString &vertex,
                            const QString &fragment, const char *name)
{
    ShaderProgram *program = new ShaderProgram(nullptr);
    program->setMacroProcessor(&processor);
    program->setFragDataLocations(outputs);
    program->addShader(GL_VERTEX_SHADER, vertex);
    program->addShader(GL_FRAGMENT_SHADER, renderPassSource(fragment));
    buildRenderPassProgram(*program, name);
    // The processor lives on the stack of init(), so the program must not keep the pointer.
    program->setMacroProcessor(nullptr);
    return program;
}

// Leaves the texture bound, because the draw still has to sample it; the caller unbinds it
// afterwards. The sampler uniform receives the unit number, which is read once the texture is
// bound.
void bindTexture(ShaderProgram *program, const char *uniform, Texture *texture)
{
    texture->bind();
    program->setUniform(QString::fromLatin1(uniform), QVariant(texture->unit()));
}

} // namespace

SMAARenderPass::SMAARenderPass()
    : RenderPassHelper(OutputsOnCopy::Cleared)
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Frame"), QVariant());
    // Mode 1, with the temporal resolve, is the default; start() lowers it when there is no motion
    // source.
    addInput(QStringLiteral("Zel_int_SmaaMode"), QVariant(1));
    addInput(QStringLiteral("Zel_bool_SupportTransparency"), QVariant(false));
    addInput(QStringLiteral("Zel_ZelTexture*_Predicate"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Depth"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Velocity"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_CameraMatrix"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_ProjectionMatrix"), QVariant());
    addInput(QStringLiteral("Zel_int_JitterIndex"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
}

void SMAARenderPass::deleteTables()
{
    _areaTexture.reset();
    _searchTexture.reset();
}

// Builds both lookup tables anew, dropping earlier ones first, so it can be called again. They
// depend on neither frame size nor options, which is why release() leaves them alone.
void SMAARenderPass::setup(RenderCallbacks *)
{
    deleteTables();
    _areaTexture = tableTexture(GL_RG8, GL_RG, SMAAAreaTableWidth, SMAAAreaTableHeight, 2, smaaAreaTable());
    _searchTexture = tableTexture(GL_R8, GL_RED, SMAASearchTableWidth, SMAASearchTableHeight, 1, smaaSearchTable());
}

// Builds the framebuffers and programs for the options start() has just stored in the members. The
// options become defines compiled into the shaders, so changing one takes a new build and not just
// a uniform.
void SMAARenderPass::init()
{
    GLSLMacroProcessor processor;
    processor.addDefine(QStringLiteral("SMAA_RT_METRICS"), QStringLiteral("u_SmaaMetrics"));
    processor.addDefine(QStringLiteral("SMAA_GLSL_3"), QStringLiteral("1"));
    processor.addDefine(QStringLiteral("SMAA_PRESET_ULTRA"), QStringLiteral("1"));
    if (_predication)
        processor.addDefine(QStringLiteral("SMAA_PREDICATION"), QStringLiteral("1"));
    if (_mode == 1)
        processor.addDefine(QStringLiteral("SMAA_REPROJECTION"), QStringLiteral("1"));
    // Transparency matters only together with reprojection; in other modes the flag is ignored
    // here.
    if (_mode == 1 && _transparency)
        processor.addDefine(QStringLiteral("SMAA_TRANSPARENCY"), QStringLiteral("1"));

    const QStringList output = {QStringLiteral("out_output")};
    _edgesFramebuffer = new FramebufferObject(nullptr);
    _edgesProgram = buildProgram(processor, output, renderPassSource(QStringLiteral("smaaEdgeVS.glsl")),
                                 QStringLiteral("smaaEdgeFS.glsl"), "SMAARenderPass");
    _weightsFramebuffer = new FramebufferObject(nullptr);
    _weightsProgram = buildProgram(processor, output, renderPassSource(QStringLiteral("smaaWeightsVS.glsl")),
                                   QStringLiteral("smaaWeightsFS.glsl"), "SMAARenderPass");
    _blendingFramebuffer = new FramebufferObject(nullptr);
    // The blending program alone has two outputs: colour for attachment 0 and packed velocity for
    // attachment 1, matching the attachments made in neighbourhoodBlending().
    _blendingProgram = buildProgram(processor, {QStringLiteral("out_output"), QStringLiteral("out_velocity")},
                                    renderPassSource(QStringLiteral("smaaBlendVS.glsl")),
                                    QStringLiteral("smaaBlendFS.glsl"), "SMAARenderPass");
    // Only mode 1 resolves over time or derives motion from depth; otherwise these stay empty
    // after release().
    if (_mode == 1) {
        _resolveFramebuffer = new FramebufferObject(nullptr);
        _resolveProgram = buildProgram(processor, output, passThroughVertexSource(),
                                       QStringLiteral("smaaResolveFS.glsl"), "SMAARenderPass");
        _velocityFramebuffer = new FramebufferObject(nullptr);
        _velocityProgram = buildProgram(processor, output, passThroughVertexSource(),
                                        QStringLiteral("smaaVelocityFS.glsl"), "SMAARenderPass");
    }
    // The quad does not depend on size or options, so it survives release() and is fetched once.
    if (!_quad)
        _quad = OpenGLDeviceContext::current()->fullscreenQuad();
}

// Drops everything tied to the current size and options. That includes the history textures, which
// would otherwise be mixed with frames of another size.
void SMAARenderPass::release()
{
    _previousColour.reset();
    _previousPackedVelocity.reset();
    for (auto *framebuffer :
         {&_edgesFramebuffer, &_weightsFramebuffer, &_blendingFramebuffer, &_resolveFramebuffer, &_velocityFramebuffer})
        framebuffer->reset();
    for (auto *program : {&_edgesProgram, &_weightsProgram, &_blendingProgram, &_resolveProgram, &_velocityProgram})
        program->reset();
}

// Expects the target framebuffer and the program to be bound already. The quad is shared by all
// the programs here, so its arrays are enabled for the given one before each draw.
void SMAARenderPass::drawQuad(ShaderProgram *program)
{
    AutoBinder quadBinder(_quad.data());
    _quad->VAO()->enableShaderProgramArrays(program);
    _quad->draw(program);
}

// Runs one frame and keeps the pool's reference counts balanced: each input is released after its
// last reader, and each working texture is released or kept as history.
void SMAARenderPass::start(RenderCallbacks *callbacks)
{
    const QRect viewport = portRect(_inputs[Viewport].value);
    const int width = viewport.width();
    const int height = viewport.height();
    int mode = portInt(_inputs[SmaaMode].value);
    // Follows from the port holding a value, so an unset port selects the shaders without
    // predication.
    const bool predication = _inputs[Predicate].value.isValid();
    Texture *frame = portTexture(_inputs[Frame].value);
    Texture *predicate = portTexture(_inputs[Predicate].value);
    Texture *depth = portTexture(_inputs[Depth].value);
    Texture *velocityInput = portTexture(_inputs[Velocity].value);
    TextureManager &pool = TextureManager::Instance();

    // Nothing to anti-alias (or nowhere to draw it): every input is let go.
    if (!frame || width < 1 || height < 1) {
        _outputs[0].value = QVariant();
        releaseInputTexture(predicate);
        releaseInputTexture(depth);
        releaseInputTexture(velocityInput);
        if (frame)
            releaseInputTexture(frame);
        return;
    }
    // Reprojection needs motion: without depth or velocity this frame is 1x.
    if (mode == 1 && !depth && !velocityInput)
        mode = 0;
    const bool transparency = portBool(_inputs[SupportTransparency].value);

    // Compares the mode after the fallback above. A frame that loses both depth and velocity
    // therefore rebuilds as 1x, and the history starts again when motion returns.
    if (!_edgesProgram || width != _width || height != _height || predication != _predication || mode != _mode
        || transparency != _transparency) {
        release();
        _width = width;
        _height = height;
        _predication = predication;
        _mode = mode;
        _transparency = transparency;
        // Makes the code below take the current matrices as the previous ones.
        _reset = true;
        init();
    }
    // A copy, or a pass the renderer never set up, makes its tables now.
    if (!_areaTexture || !_searchTexture)
        setup(callbacks);

    const QMatrix4x4 camera = portMatrix(_inputs[CameraMatrix].value);
    const QMatrix4x4 projection = portMatrix(_inputs[ProjectionMatrix].value);
    const QMatrix4x4 viewProjection = projection * camera;
    // After a restart there is no earlier camera. With previous equal to current, a point
    // reprojects onto itself and the derived motion is zero.
    if (_reset) {
        _previousViewProjection = viewProjection;
        _reset = false;
    }

    zgl::glDisable(GL_DEPTH_TEST);
    zgl::glDisable(GL_BLEND);
    zgl::glViewport(0, 0, width, height);
    // Pixel size, then frame size: 1920 by 1080 gives (1/1920, 1/1080, 1920, 1080).
    _metrics = QVector4D(1.0f / float(width), 1.0f / float(height), float(width), float(height));

    // The velocity port wins over depth. When neither is set the mode is no longer 1, so
    // velocityVectors() is not reached without a depth texture.
    Texture *velocity = velocityInput;
    if (mode == 1 && !velocityInput)
        velocity = velocityVectors(depth, projection, camera);
    // Depth serves only to derive motion, so it can go before the edge pass.
    releaseInputTexture(depth);

    // Shared by the next two draws: the first marks edge pixels in it, the second tests against
    // the marks. It must not return to the pool in between.
    Texture *stencil = borrow(DEPTH24_STENCIL8, width, height);
    Texture *edges = edgeDetection(frame, stencil, predicate);
    releaseInputTexture(predicate);

    const int jitterIndex = portInt(_inputs[JitterIndex].value);
    Texture *weights = blendingWeightCalculation(edges, stencil, jitterIndex);
    pool.releaseTempTextureRef(stencil, 1);
    pool.releaseTempTextureRef(edges, 1);

    Texture *colour = borrow(RGBA, width, height);
    // Stays null unless mode 1 and transparency are both on; the later steps take null to mean no
    // second target.
    Texture *packedVelocity = mode == 1 && transparency ? borrow(R, width, height) : nullptr;
    // Must come after velocityVectors(), which still needs the matrix of the frame before.
    _previousViewProjection = viewProjection;

    neighbourhoodBlending(colour, packedVelocity, frame, weights, velocity);
    pool.releaseTempTextureRef(weights, 1);
    // Both the edge and the blending draw read the frame, so it is released only here.
    releaseInputTexture(frame);

    Texture *result = colour;
    if (mode == 1) {
        result = temporalResolve(colour, _previousColour, velocity, packedVelocity, _previousPackedVelocity);
        // The history is replaced after the resolve has read it. What is kept is this frame's
        // blended colour, not the resolved result, so each output mixes two frames at most and
        // older ones do not build up.
        _previousColour = colour;
        _previousPackedVelocity = packedVelocity;
    }

    // Covers either source of motion: the texture from the port or the one borrowed in
    // velocityVectors().
    releaseInputTexture(velocity);
    _outputs[0].value = textureValue(result);
    // The users' references are added before the pass drops its own, so the texture is never
    // without one while it is being handed over. With two users the count goes from 1 to 3 and
    // then to 2.
    pool.addTempTextureRef(result, _numOutputUsers.value(0));
    pool.releaseTempTextureRef(result, 1);
}

// Derives motion for each pixel from depth, given the inverse of the current view-projection and
// the previous frame's matrix. The caller owns the returned texture's reference.
Texture *SMAARenderPass::velocityVectors(Texture *depth, const QMatrix4x4 &projection, const QMatrix4x4 &camera)
{
    Texture *velocity = borrow(RG16F, _width, _height);
    AutoBinder framebufferBinder(_velocityFramebuffer);
    _velocityFramebuffer->attach(velocity, GL_COLOR_ATTACHMENT0, 0);
    _velocityFramebuffer->setDrawBuffers();
    {
        AutoBinder programBinder(_velocityProgram);
        AutoBinder depthBinder(depth);
        // The depth texture comes from another pass with whatever filter it was left with, so it
        // is set before sampling.
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        _velocityProgram->setUniform(QStringLiteral("u_DepthTex"), QVariant(depth->unit()));
        // The inverse of projection * camera is the product of the two inverses in reverse order.
        _velocityProgram->setUniform(QStringLiteral("u_CurrentInvViewProjMatrix"),
                                     QVariant(camera.inverted() * projection.inverted()));
        _velocityProgram->setUniform(QStringLiteral("u_PreviousViewProjMatrix"), QVariant(_previousViewProjection));
        _velocityProgram->setUniform(QStringLiteral("u_SmaaMetrics"), QVariant(_metrics));
        zgl::glClearColor(0, 0, 0, 0);
        zgl::glClear(GL_COLOR_BUFFER_BIT);
        drawQuad(_velocityProgram);
    }
    _velocityFramebuffer->detach(GL_COLOR_ATTACHMENT0);
    return velocity;
}

// Writes the edges as colour and, in the same draw, a stencil mark of 1 on each edge pixel, so
// that the weights draw can skip the rest. The stencil test is left enabled on return.
Texture *SMAARenderPass::edgeDetection(Texture *frame, Texture *stencil, Texture *predicate)
{
    Texture *edges = borrow(RGBA, _width, _height);
    AutoBinder framebufferBinder(_edgesFramebuffer);
    _edgesFramebuffer->attach(edges, GL_COLOR_ATTACHMENT0, 0);
    _edgesFramebuffer->attach(stencil, GL_DEPTH_STENCIL_ATTACHMENT, 0);
    _edgesFramebuffer->setDrawBuffers();
    {
        AutoBinder programBinder(_edgesProgram);
        AutoBinder frameBinder(frame);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        _edgesProgram->setUniform(QStringLiteral("u_FrameSampler"), QVariant(frame->unit()));
        if (predicate)
            bindTexture(_edgesProgram, "u_PredicateSampler", predicate);
        _edgesProgram->setUniform(QStringLiteral("u_SmaaMetrics"), QVariant(_metrics));
        // Edge pixels pass the shader's discard and mark the stencil.
        zgl::glStencilFunc(GL_ALWAYS, 1, 0xFF);
        // The depth test is off, so a fragment that is not discarded counts as passing and takes
        // the third operation, which writes the reference value 1.
        zgl::glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        // Clearing respects the stencil mask, so the mask has to be open before glClear() for the
        // old marks to vanish.
        zgl::glStencilMask(0xFF);
        zgl::glEnable(GL_STENCIL_TEST);
        zgl::glClearColor(0, 0, 0, 0);
        zgl::glClearStencil(0);
        zgl::glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        drawQuad(_edgesProgram);
        if (predicate)
            predicate->unbind();
    }
    _edgesFramebuffer->detach(GL_DEPTH_STENCIL_ATTACHMENT);
    _edgesFramebuffer->detach(GL_COLOR_ATTACHMENT0);
    return edges;
}

// Turns edges into blending weights with the help of the two lookup tables, running the shader
// only where edgeDetection() left a mark.
Texture *SMAARenderPass::blendingWeightCalculation(Texture *edges, Texture *stencil, const int &jitterIndex)
{
    Texture *weights = borrow(RGBA, _width, _height);
    AutoBinder framebufferBinder(_weightsFramebuffer);
    _weightsFramebuffer->attach(weights, GL_COLOR_ATTACHMENT0, 0);
    _weightsFramebuffer->attach(stencil, GL_DEPTH_STENCIL_ATTACHMENT, 0);
    _weightsFramebuffer->setDrawBuffers();
    {
        AutoBinder programBinder(_weightsProgram);
        AutoBinder edgesBinder(edges);
        AutoBinder areaBinder(_areaTexture);
        AutoBinder searchBinder(_searchTexture);
        _weightsProgram->setUniform(QStringLiteral("u_EdgeTex"), QVariant(edges->unit()));
        _weightsProgram->setUniform(QStringLiteral("u_AreaTex"), QVariant(_areaTexture->unit()));
        _weightsProgram->setUniform(QStringLiteral("u_SearchTex"), QVariant(_searchTexture->unit()));
        _weightsProgram->setUniform(QStringLiteral("u_SmaaMetrics"), QVariant(_metrics));
        // The area table's blocks of the camera jitter's two sub-pixel offsets.
        const QVector4D subsample = jitterIndex == 0   ? QVector4D(1, 1, 1, 0)
                                    : jitterIndex == 1 ? QVector4D(2, 2, 2, 0)
                                                       : QVector4D(0, 0, 0, 0);
        _weightsProgram->setUniform(QStringLiteral("u_SubsampleIndice"), QVariant(subsample));
        // Passes only pixels whose stencil holds 1; the others keep the cleared weight of zero.
        zgl::glStencilFunc(GL_EQUAL, 1, 0xFF);
        // The stencil operation is still GL_REPLACE from the edge draw; a zero mask keeps this
        // draw from writing the stencil.
        zgl::glStencilMask(0);
        zgl::glClearColor(0, 0, 0, 0);
        // Clearing ignores the stencil test, so the whole target becomes zero and not just the
        // edge pixels.
        zgl::glClear(GL_COLOR_BUFFER_BIT);
        drawQuad(_weightsProgram);
        zgl::glDisable(GL_STENCIL_TEST);
    }
    // Later clears of depth-stencil targets need the mask back.
    zgl::glStencilMask(0xFF);
    _weightsFramebuffer->detach(GL_DEPTH_STENCIL_ATTACHMENT);
    _weightsFramebuffer->detach(GL_COLOR_ATTACHMENT0);
    return weights;
}

// Mixes each pixel of the frame with its neighbours by the weights. In mode 1 with transparency
// the same draw also fills packedVelocity for the resolve.
void SMAARenderPass::neighbourhoodBlending(Texture *colour, Texture *packedVelocity, Texture *frame, Texture *weights,
                                           Texture *velocity)
{
    AutoBinder framebufferBinder(_blendingFramebuffer);
    _blendingFramebuffer->attach(colour, GL_COLOR_ATTACHMENT0, 0);
    if (packedVelocity)
        _blendingFramebuffer->attach(packedVelocity, GL_COLOR_ATTACHMENT1, 0);
    _blendingFramebuffer->setDrawBuffers();
    {
        AutoBinder programBinder(_blendingProgram);
        AutoBinder frameBinder(frame);
        AutoBinder weightsBinder(weights);
        _blendingProgram->setUniform(QStringLiteral("u_ColorTex"), QVariant(frame->unit()));
        _blendingProgram->setUniform(QStringLiteral("u_BlendTex"), QVariant(weights->unit()));
        // Velocity is read only by the reprojecting variant of the shader. In other modes a
        // texture on the port stays unbound, and start() still releases it.
        if (_mode == 1 && velocity)
            bindTexture(_blendingProgram, "u_VelocityTex", velocity);
        _blendingProgram->setUniform(QStringLiteral("u_SmaaMetrics"), QVariant(_metrics));
        zgl::glClearColor(0, 0, 0, 0);
        zgl::glClear(GL_COLOR_BUFFER_BIT);
        drawQuad(_blendingProgram);
        if (_mode == 1 && velocity)
            velocity->unbind();
    }
    if (packedVelocity)
        _blendingFramebuffer->detach(GL_COLOR_ATTACHMENT1);
    _blendingFramebuffer->detach(GL_COLOR_ATTACHMENT0);
}

// Blends the current colour with the previous one, following the motion in velocity, into a newly
// borrowed texture. It runs only in mode 1, where start() has made sure that velocity comes from
// the port or from depth.
Texture *SMAARenderPass::temporalResolve(Texture *current, Texture *previous, Texture *velocity,
                                         Texture *packedVelocity, Texture *previousPackedVelocity)
{
    Texture *resolved = borrow(RGBA, _width, _height);
    // The first frame after a restart resolves with itself.
    Texture *previousColour = previous ? previous : current;
    AutoBinder framebufferBinder(_resolveFramebuffer);
    _resolveFramebuffer->attach(resolved, GL_COLOR_ATTACHMENT0, 0);
    _resolveFramebuffer->setDrawBuffers();
    {
        AutoBinder programBinder(_resolveProgram);
        bindTexture(_resolveProgram, "u_CurrentColorTex", current);
        // When both are the same texture, the two samplers share one unit, so it is bound once and
        // unbound once.
        if (previousColour != current)
            bindTexture(_resolveProgram, "u_PreviousColorTex", previousColour);
        else
            _resolveProgram->setUniform(QStringLiteral("u_PreviousColorTex"), QVariant(current->unit()));
        bindTexture(_resolveProgram, "u_VelocityTex", velocity);
        Texture *previousPacked = nullptr;
        if (_transparency && packedVelocity) {
            bindTexture(_resolveProgram, "u_PackedVelocityTex", packedVelocity);
            // Without a stored packed velocity, as after a restart, the current one stands in for
            // it, just as with the colour.
            previousPacked = previousPackedVelocity ? previousPackedVelocity : packedVelocity;
            if (previousPacked != packedVelocity)
                bindTexture(_resolveProgram, "u_PreviousPackedVelocityTex", previousPacked);
            else
                _resolveProgram->setUniform(QStringLiteral("u_PreviousPackedVelocityTex"),
                                            QVariant(packedVelocity->unit()));
        }
        _resolveProgram->setUniform(QStringLiteral("u_SmaaMetrics"), QVariant(_metrics));
        zgl::glClearColor(0, 0, 0, 0);
        zgl::glClear(GL_COLOR_BUFFER_BIT);
        drawQuad(_resolveProgram);
        // Unbinds in the reverse order of binding, with the same conditions, so each bind above
        // has exactly one match.
        if (previousPacked && previousPacked != packedVelocity)
            previousPacked->unbind();
        if (_transparency && packedVelocity)
            packedVelocity->unbind();
        velocity->unbind();
        if (previousColour != current)
            previousColour->unbind();
        current->unbind();
    }
    _resolveFramebuffer->detach(GL_COLOR_ATTACHMENT0);
    return resolved;
}

} // namespace Zel
} // namespace Oberline
