/*
 * Composes a project's stored light, part and view passes into a finished picture on the GPU,
 * redoing only stages whose inputs changed. renderLook drives it: it hashes the inputs, compares
 * them with the hashes kept from earlier renders, refreshes the reflectivity, light and part
 * buffers, then combines them and applies filter, watermark, colour space and alpha. Passes share
 * the m_framebuffers slots; many draw into a temporary buffer and swap it into place. Thumbnails
 * borrow the final buffer and so clear m_filterHash. renderMutex() lets one renderer draw at a
 * time, while cancelRendering works without it.
 */
#include "renderer/slx/ProjectRenderer.h"

#include "base/Logging.h"
#include "base/QtHash.h"
#include "base/Settings.h"
#include "model/base/ObjectMutex.h"
#include "model/slx/Effect.h"
#include "renderer/opengl/DrawTexturedQuadProgram.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/slx/BlurProgram.h"
#include "renderer/slx/ConvertFromLinearProgram.h"
#include "renderer/slx/CustomTexturedQuadProgram.h"
#include "renderer/slx/DrawClampedTextureProgram.h"
#include "renderer/slx/EmbedAlphaPassProgram.h"
#include "renderer/slx/EnvironmentPassProgram.h"
#include "renderer/slx/LightPassProgram.h"
#include "renderer/slx/LightThumbnailProgram.h"
#include "renderer/slx/MaterialProgram.h"
#include "renderer/slx/ObjectIDProgram.h"
#include "renderer/slx/PartThumbnailProgram.h"
#include "renderer/slx/ScalingProgram.h"
#include "renderer/slx/TransparencyProgram.h"
#include "renderer/slx/UnaffectedLightBaseProgram.h"
#include "renderer/slx/WatermarkProgram.h"

#include <QDateTime>
#include <QMutexLocker>

#include <utility>

namespace Hueloom {
namespace Solum {

namespace {

log4cplus::Logger logger()
{
    static const log4cplus::Logger instance = log4cplus::Logger::getInstance("Solum.ProjectRenderer");
    return instance;
}

// ensureBuffer indexes this table with a FramebufferOutput value, so the order must follow that
// enum. The array takes its length from eFramebufferCount: an enum value added without a suffix
// here would get a null entry instead of a compile error.
const char *const kBufferSuffixes[ProjectRenderer::eFramebufferCount]
    = {"_finalOutput",           "_lightPassOutput",    "_unaffectedOutput",
       "_diffusePartsOutput",    "_reflectivityOutput", "_reflectionPartsOutput",
       "_refractionPartsOutput", "_objectIDOutput",     "_tempOutput",
       "_tempOutput2",           "_tempOutput3"};

QString nameOf(const Object *object)
{
    return object ? object->name() : QStringLiteral("{null}");
}

#define RENDERER_TRACE(operation, arguments)                                                                           \
    LOG4CPLUS_TRACE(logger(), static_cast<const void *>(this)                                                          \
                                  << ".Hueloom::Solum::ProjectRenderer::" operation "(" << arguments << ")")

// The renderer's programs: made by the first operation that needs one,
// shared by every renderer and context of the share group, kept for the
// life of the process.
QMutex &programMutex()
{
    static QMutex mutex;
    return mutex;
}

// Creates the program in the given slot on first use and returns it from then on. The slot is
// tested and filled under one lock, so two threads cannot both create it. Construction compiles
// and links shaders, so a first call needs a current OpenGL context.
template <typename Program>
Program *shared(Program *&slot)
{
    QMutexLocker locker(&programMutex());
    if (!slot)
        slot = new Program();
    return slot;
}

// One slot per program, null until shared() fills it. Code that reads a slot directly, as the two
// alpha passes do, depends on an earlier shared() call for that slot.
struct Programs
{
    BlurProgram *blur = nullptr;
    ConvertFromLinearProgram *convertFromLinear = nullptr;
    DiffusePartProgram *diffusePart = nullptr;
    DrawClampedTextureProgram *drawClampedTexture = nullptr;
    OpenGL::DrawTexturedQuadProgram *drawTexturedQuad = nullptr;
    EmbedAlphaPassProgram *embedAlphaPass = nullptr;
    EnvironmentPassProgram *environmentPass = nullptr;
    LightPassProgram *lightPass = nullptr;
    LightThumbnailProgram *lightThumbnail = nullptr;
    ObjectIDProgram *objectID = nullptr;
    PartThumbnailProgram *partThumbnail = nullptr;
    PremultiplyAlphaPassProgram *premultiplyAlphaPass = nullptr;
    ReflectionPartProgram *reflectionPart = nullptr;
    RefractionPartProgram *refractionPart = nullptr;
    ScalingProgram *scaling = nullptr;
    StripAlphaPassProgram *stripAlphaPass = nullptr;
    SurfaceIDRenderProgram *surfaceIDRender = nullptr;
    TransparencyProgram *transparency = nullptr;
    UnaffectedLightBackgroundProgram *unaffectedLightBackground = nullptr;
    UnaffectedLightPartProgram *unaffectedLightPart = nullptr;
    WatermarkProgram *watermark = nullptr;
};

Programs &programs()
{
    static Programs instance;
    return instance;
}

// The material used for parts that have none of their own. There is one for the whole process, so
// its colour is refreshed at the start of each renderLook, not once per renderer.
MaterialSP &defaultMaterialSlot()
{
    static MaterialSP material;
    return material;
}

QMutex &defaultMaterialMutex()
{
    static QMutex mutex;
    return mutex;
}

// Falls back to white when no settings object exists.
QColor unassignedMaterialColor()
{
    Settings *settings = Settings::InstancePtr();
    return settings ? settings->unassignedMaterialColor() : QColor(Qt::white);
}

// A pass the project could not supply: no texture, or the black stand-in
// the texture manager caches for it.
bool hasData(const OpenGL::Texture &texture)
{
    return texture.isValid() && texture != OpenGL::Texture::BlackTexture();
}

QOpenGLFunctions_3_2_Core *gl()
{
    return OpenGL::glFunctions();
}

// Sets the blend function even when blending is being switched off, so a plain setBlending(false)
// also resets it to GL_ONE, GL_ONE. With those defaults a pass adds to the target: 0.2 already
// there plus 0.3 drawn gives 0.5. The setting outlives the call, and renderPart and copyTexture
// draw with whatever was set last.
void setBlending(bool enabled, GLenum source = GL_ONE, GLenum destination = GL_ONE)
{
    if (QOpenGLFunctions_3_2_Core *f = gl()) {
        f->glBlendFunc(source, destination);
        if (enabled)
            f->glEnable(GL_BLEND);
        else
            f->glDisable(GL_BLEND);
    }
}

void clearBound(float r, float g, float b, float a)
{
    if (QOpenGLFunctions_3_2_Core *f = gl()) {
        f->glClearColor(r, g, b, a);
        f->glClear(GL_COLOR_BUFFER_BIT);
    }
}

// Red, green and blue are always written; the argument decides about alpha alone. The mask holds
// for glClear as well as for drawing, so a clear meant to set alpha has to run while alpha writing
// is on.
void colorMask(bool alpha)
{
    if (QOpenGLFunctions_3_2_Core *f = gl())
        f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, alpha ? GL_TRUE : GL_FALSE);
}

void disableDepthTest()
{
    if (QOpenGLFunctions_3_2_Core *f = gl())
        f->glDisable(GL_DEPTH_TEST);
}

} // namespace

// One lock for all renderers, because they share programs and the default material. It has to be
// recursive: renderLook holds it while it calls renderObjectIDs, which locks it again.
QRecursiveMutex &ProjectRenderer::renderMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}

// Joins the three colour bytes into one number with red as the highest: red 0, green 1, blue 2
// gives 256 + 2 = 258. A fully transparent pixel gives 0, which is no part's number, since
// renderObjectIDs counts from 1.
int ProjectRenderer::objectIndexFromPixel(QRgb pixel)
{
    if (qAlpha(pixel) == 0)
        return 0;
    return (qRed(pixel) << 16) | (qGreen(pixel) << 8) | qBlue(pixel);
}

// Both sides must lie between 1 and the largest texture side the driver reports. Without OpenGL
// functions the limit stays at 8192, so 8192x1 passes while 8193x1 and 0x100 are refused.
bool ProjectRenderer::isSupportedOutputSize(const QSize &size)
{
    GLint largest = 8192;
    if (QOpenGLFunctions_3_2_Core *f = gl())
        f->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    return size.width() >= 1 && size.height() >= 1 && size.width() <= largest && size.height() <= largest;
}

// The project is set first because its size replaces an output size with a side below 1. Needs a
// current OpenGL context, since two programs are created here.
ProjectRenderer::ProjectRenderer(ProjectSP project, const QSize &outputSize)
    : m_outputSize(outputSize)
{
    setProject(project);
    if ((m_outputSize.width() < 1 || m_outputSize.height() < 1) && m_project)
        m_outputSize = m_project->size();
    // The remainder keeps the seed between 0 and 99. It is drawn once per renderer, so repeated
    // renders pass the same seed to the watermark program.
    m_watermarkSeed = int(QDateTime::currentSecsSinceEpoch() % 100);
    // renderStripAlphaComponent and renderPremultiplyAlpha take these two straight from their
    // slots without calling shared(), so the slots must be filled before any render.
    shared(programs().stripAlphaPass);
    shared(programs().premultiplyAlphaPass);
    createDefaultMaterial();
}

// The map holds plain pointers returned by Effect::compile(), and the renderer owns them. A
// framebuffer handed out through outputFramebuffer with release set has already left its slot and
// is not touched here.
ProjectRenderer::~ProjectRenderer()
{
    qDeleteAll(m_compiledEffects);
    m_compiledEffects.clear();
    for (FramebufferPointer &framebuffer : m_framebuffers)
        framebuffer.reset();
}

// Starts over for another project: the view goes back to null and the frame to -1, which the next
// render reads as the project's current ones. Passing the project already set changes nothing, so
// cached results survive. A null project also clears the resource and the look.
void ProjectRenderer::setProject(ProjectSP project)
{
    if (project.data() == m_project.data())
        return;
    // Zero means that no valid result is held, so the comparisons in renderLook find a difference
    // and draw the stage again.
    m_nonInteractivePartsHash = m_interactivePartHash = m_lightsHash = m_fullLightHash = m_filterHash = 0;
    m_reflectivityHash = 0;
    m_project = project;
    m_view = ViewSP();
    m_filter = FilterSP();
    m_frame = -1;
    m_hasTransparentParts = false;
    if (m_project) {
        {
            // The lock covers only reading the owning resource. The braces end it before
            // workingLook() and parts() are called below.
            ObjectMutexLocker locker(m_project->mutex());
            m_projectResource = Brookhold::ResourceHandle(m_project->owningResource());
        }
        m_look = m_project->workingLook();
        // One part with an opacity other than 1 is enough, hence the break. renderUnaffectedLight
        // reads the flag to choose between plainly adding the refraction buffer and running the
        // transparency program for each such part.
        for (const PartSP &part : m_project->parts()) {
            if (part && part->opacity() != 1.0f) {
                m_hasTransparentParts = true;
                break;
            }
        }
    } else {
        m_projectResource = Brookhold::ResourceHandle();
        m_look = LookSP();
    }
}

// Like the setters for filter, view, frame and interactive part, this clears no hash: the new
// value enters the hashes at the next render, which finds out by itself which stages it affects.
// renderLook replaces this look with its own argument, while renderObjectIDs and the light
// thumbnail use it as set.
void ProjectRenderer::setLook(LookSP look)
{
    RENDERER_TRACE("setLook", nameOf(look.data()));
    if (look.data() != m_look.data())
        m_look = look;
}

void ProjectRenderer::setFilter(FilterSP filter)
{
    RENDERER_TRACE("setFilter", nameOf(filter.data()));
    if (filter.data() != m_filter.data())
        m_filter = filter;
}

void ProjectRenderer::setView(ViewSP view)
{
    RENDERER_TRACE("setView", nameOf(view.data()));
    if (view.data() != m_view.data())
        m_view = view;
}

// A value of -1 asks the next render to take the project's current frame. The number found then is
// stored, so later renders keep it until the frame is set again.
void ProjectRenderer::setFrame(int frame)
{
    RENDERER_TRACE("setFrame", frame);
    m_frame = frame;
}

// Buffers are allocated at the output size, so all of them are dropped and made again on demand.
// An equal size returns early and keeps them along with their results.
void ProjectRenderer::setOutputSize(const QSize &size)
{
    RENDERER_TRACE("setOutputSize", size.width() << "," << size.height());
    if (size == m_outputSize)
        return;
    m_outputSize = size;
    m_nonInteractivePartsHash = m_interactivePartHash = m_lightsHash = m_fullLightHash = m_filterHash = 0;
    m_reflectivityHash = 0;
    for (FramebufferPointer &framebuffer : m_framebuffers)
        framebuffer.reset();
    // The matrix depends on the proportions of the output, so it must be worked out after
    // m_outputSize has changed.
    calculateWatermarkMatrix();
    // The counter is part of the stage hashes, so none computed for the earlier size can match by
    // accident.
    ++m_sizeGeneration;
}

void ProjectRenderer::setInteractivePart(PartStateSP partState)
{
    RENDERER_TRACE("setInteractivePart", nameOf(partState.data()));
    if (partState.data() != m_interactivePart.data())
        m_interactivePart = partState;
}

// Keys are part identifiers written as decimal text, the form getMaterialForPartState looks up.
// The map is hashed with the non-interactive parts, so a changed override redraws them.
void ProjectRenderer::setMaterialOverrides(const QMap<QString, MaterialSP> &overrides)
{
    m_materialOverrides = overrides;
}

void ProjectRenderer::setRenderOptions(RenderOptions options)
{
    m_renderOptions = options;
}

void ProjectRenderer::setRenderOutput(RenderOutput output)
{
    m_renderOutput = output;
}

void ProjectRenderer::setDebugFramebufferOutput(FramebufferOutput output)
{
    m_debugFramebufferOutput = output;
}

void ProjectRenderer::setEmbedAlpha(bool embed)
{
    m_embedAlpha = embed;
}

void ProjectRenderer::setOutputColorSpace(Colors::ColorSpace colorSpace)
{
    m_outputColorSpace = colorSpace;
}

void ProjectRenderer::setAddWatermark(bool add)
{
    m_addWatermark = add;
}

// The image's content is not hashed. Raising the generation is what changes the filter hash and
// gets the final stage drawn again.
void ProjectRenderer::setWatermarkImage(const OpenGL::Texture &image)
{
    RENDERER_TRACE("setWatermarkImage", (image.isValid() ? image.name() : QStringLiteral("{null}")));
    m_watermarkImage = image;
    calculateWatermarkMatrix();
    ++m_watermarkGeneration;
}

// Counts a render from the moment it is asked for until it returns. It is created before
// renderMutex() is taken, so a render still waiting for the lock can be cancelled too. When the
// count falls to 0, a request that nobody picked up is dropped; otherwise it would stop a later,
// unrelated render.
class ProjectRenderer::AskedRender
{
public:
    explicit AskedRender(ProjectRenderer *renderer)
        : m_renderer(renderer)
    {
        QMutexLocker locker(&m_renderer->m_cancelLock);
        ++m_renderer->m_rendersAsked;
    }
    ~AskedRender()
    {
        QMutexLocker locker(&m_renderer->m_cancelLock);
        if (--m_renderer->m_rendersAsked == 0)
            m_renderer->m_cancelRequested = false;
    }
    AskedRender(const AskedRender &) = delete;
    AskedRender &operator=(const AskedRender &) = delete;

private:
    ProjectRenderer *m_renderer;
};

// May be called while another thread renders, as it takes only m_cancelLock and never waits for
// renderMutex(). With no render asked for it does nothing. Otherwise it just leaves a request,
// which the render notices at its next checkCancelled().
void ProjectRenderer::cancelRendering()
{
    RENDERER_TRACE("cancelRendering", "");
    QMutexLocker locker(&m_cancelLock);
    if (m_rendersAsked > 0)
        m_cancelRequested = true;
}

// Takes the request and turns it into m_cancelled, which stays true until the next render resets
// it. One request therefore ends one render: with one running and one waiting, the first to check
// uses it up and the other goes on. Later checks in the stopped render still answer true.
bool ProjectRenderer::checkCancelled()
{
    if (m_cancelRequested.exchange(false)) {
        if (!m_cancelled)
            LOG4CPLUS_DEBUG(logger(), "Rendering cancelled");
        m_cancelled = true;
    }
    return m_cancelled;
}

// Answers true when the size cannot be rendered, leaving the reason in m_errorString. An accepted
// size clears the text of an earlier refusal.
bool ProjectRenderer::refuseOutputSize()
{
    if (isSupportedOutputSize(m_outputSize)) {
        m_errorString.clear();
        return false;
    }
    m_errorString
        = QStringLiteral("Output size %1x%2 is not supported").arg(m_outputSize.width()).arg(m_outputSize.height());
    LOG4CPLUS_ERROR(logger(), m_errorString);
    return true;
}

// Creates the buffer at the current output size if its slot is empty. New contents are undefined,
// so a caller must either clear the buffer, fill it completely, or reset the hash that stands for
// it.
void ProjectRenderer::ensureBuffer(FramebufferOutput kind)
{
    FramebufferPointer &framebuffer = buffer(kind);
    if (framebuffer)
        return;
    const QString name = (m_project ? m_project->projectFilePath() : QString()) + QLatin1String(kBufferSuffixes[kind]);
    // The identifier buffer uses the constructor's default format. The others hold 16-bit floating
    // point values, so sums of lights above 1.0 are kept rather than cut off.
    if (kind == eObjectIDOutput)
        framebuffer.reset(new OpenGL::FramebufferObject(name, m_outputSize, GL_TEXTURE_2D));
    else
        framebuffer.reset(new OpenGL::FramebufferObject(name, m_outputSize, OpenGL::FramebufferObject::NoAttachment,
                                                        GL_TEXTURE_2D, GL_RGBA16F));
}

// Exchanges the two pointers; no pixels are copied. Passes that change a buffer read it, draw into
// a temporary one and then swap, because a texture must not be read while it is being drawn into.
void ProjectRenderer::swapBuffers(FramebufferOutput a, FramebufferOutput b)
{
    buffer(a).swap(buffer(b));
}

// Gives an empty texture for a slot without a buffer, so it never creates one.
OpenGL::Texture ProjectRenderer::bufferTexture(FramebufferOutput kind) const
{
    return m_framebuffers[kind] ? m_framebuffers[kind]->texture() : OpenGL::Texture();
}

// Binds without clearing, and sets the viewport to the whole output. A caller that blends has to
// clear first or mean to add to the old content. Each call is paired with a release() on the
// buffer.
void ProjectRenderer::bindForDrawing(FramebufferOutput kind)
{
    ensureBuffer(kind);
    buffer(kind)->bind();
    if (QOpenGLFunctions_3_2_Core *f = gl())
        f->glViewport(0, 0, m_outputSize.width(), m_outputSize.height());
}

// Draws over the bound framebuffer with the current blending: a plain copy when it is off, an
// addition with GL_ONE, GL_ONE. A texture without data is replaced by the transparent one, which
// adds nothing in the second case.
void ProjectRenderer::copyTexture(const OpenGL::Texture &texture)
{
    shared(programs().drawTexturedQuad)
        ->execute(texture.isValid() ? texture : OpenGL::Texture::TransparentTexture(), QMatrix4x4(), m_outputSize);
}

// Uses m_view and m_frame as they stand, so the rendering entry points fill in a missing view and
// a frame of -1 before loading anything.
OpenGL::Texture ProjectRenderer::loadViewTexture(const QString &name) const
{
    return m_project ? m_project->loadTexture(m_view, m_frame, name) : OpenGL::Texture();
}

OpenGL::Texture ProjectRenderer::loadPartTexture(const PartSP &part, const QString &name) const
{
    return m_project && part ? m_project->loadTexture(part, m_view, m_frame, name) : OpenGL::Texture();
}

OpenGL::Texture ProjectRenderer::loadLightTexture(const LightSP &light, const QString &name) const
{
    return m_project && light ? m_project->loadTexture(light, m_view, m_frame, name) : OpenGL::Texture();
}

// Sums the memory of the buffers that exist; empty slots count as 0. One 1920x1080 buffer with 8
// bytes per pixel gives 16,588,800. The factors are widened before multiplying, so large sizes
// cannot overflow an int.
quint64 ProjectRenderer::bufferBytes() const
{
    quint64 bytes = 0;
    for (const FramebufferPointer &framebuffer : m_framebuffers) {
        if (framebuffer)
            bytes += quint64(framebuffer->width()) * quint64(framebuffer->height())
                     * quint64(framebuffer->texture().bytesPerPixel());
    }
    return bytes;
}

void ProjectRenderer::renderProject()
{
    RENDERER_TRACE("renderProject", "");
    if (m_project)
        renderLook(m_project->workingLook());
}

// Builds one hash for each stage, covering what that stage reads. The options, frame and size
// generation affect all of them. Keeping the interactive part out of the first hash lets that part
// change without a redraw of the others. The output hashes are expected to arrive empty, as
// renderLook passes them.
void ProjectRenderer::computeHashes(const LookSP &look, Oberline::Base::Hash &nonInteractive,
                                    Oberline::Base::Hash &interactive, Oberline::Base::Hash &lights,
                                    Oberline::Base::Hash &filter) const
{
    const std::int32_t options = m_renderOptions;
    for (const PartStateSP &state : look->partStates()) {
        if (state && state.data() != m_interactivePart.data())
            nonInteractive << state->hash();
    }
    // QMap walks its keys in sorted order, so equal overrides give the same hash however they were
    // inserted. The key goes in too, so moving a material from one part to another counts as a
    // change.
    for (auto it = m_materialOverrides.constBegin(); it != m_materialOverrides.constEnd(); ++it) {
        nonInteractive << it.key();
        if (it.value())
            nonInteractive << it.value()->hash();
    }
    nonInteractive << options << std::int32_t(m_sizeGeneration) << std::int32_t(m_frame);
    // Parts without a material are drawn in this colour, so a new setting has to redraw them.
    // renderLook updates the colour before it calls this.
    nonInteractive << (defaultMaterialSlot() ? defaultMaterialSlot()->color() : QColor());
    // The part passes read the view's passes too.
    if (m_view)
        nonInteractive << m_view->hash();

    if (m_interactivePart)
        interactive = m_interactivePart->hash();
    interactive << options << std::int32_t(m_sizeGeneration) << std::int32_t(m_frame);

    for (const LightStateSP &state : look->lightStates()) {
        if (state)
            lights << state->hash();
    }
    lights << options << std::int32_t(m_sizeGeneration);
    if (m_view)
        lights << m_view->hash();
    lights << std::int32_t(m_frame);

    if (m_filter)
        filter << m_filter->hash();
    filter << std::int32_t(m_embedAlpha ? 1 : 0) << options << std::int32_t(m_renderOutput)
           << std::int32_t(m_debugFramebufferOutput) << std::int32_t(m_sizeGeneration);
    // The final stage reads the results of the other three, so their hashes are folded in: any
    // change there also changes this one. That is why renderLook can put all composing behind
    // filterChanged alone.
    filter << lights << nonInteractive << interactive;
    filter << std::int32_t(m_outputColorSpace) << std::int32_t(m_watermarkGeneration);
    // The watermark is drawn by the final stage, so its switch belongs here.
    filter << std::int32_t(m_addWatermark ? 1 : 0);
}

// Renders one look into the final buffer, running only the stages whose hash differs from the
// stored one. The order is fixed: reflectivity, lights and parts fill their own buffers, and
// composing, filter and alpha handling then read them. Each stage asks checkCancelled() first and
// stores its hash only when it was not cancelled. Returns without drawing when the project or look
// is null or the size is refused.
void ProjectRenderer::renderLook(LookSP look)
{
    const AskedRender asked(this);
    QMutexLocker locker(&renderMutex());
    RENDERER_TRACE("renderLook", nameOf(look.data()));
    if (!m_project || !look)
        return;
    // Reset only once the lock is held, because the render that held it before may have been using
    // the flag.
    m_cancelled = false;
    if (refuseOutputSize())
        return;
    m_look = look;
    if (!m_view)
        m_view = m_project->currentView();
    if (m_frame == -1)
        m_frame = m_project->currentFrame();

    // Must come after m_look, m_view and m_frame are settled, since the identifiers are drawn from
    // the parts of that look in that view.
    if (!buffer(eObjectIDOutput))
        renderObjectIDs();
    createDefaultMaterial();
    defaultMaterialSlot()->setColor(unassignedMaterialColor());

    Oberline::Base::Hash nonInteractive, interactive, lights, filter;
    computeHashes(look, nonInteractive, interactive, lights, filter);

    // A buffer is missing after a size change or after outputFramebuffer gave it away. Since a new
    // one holds no result, the hash of the stage that fills it is cleared here, before the
    // comparisons below.
    if (!buffer(eFinalOutput)) {
        ensureBuffer(eFinalOutput);
        m_filterHash = 0;
    }
    // These two are not created here: renderFullLightPass binds, and so creates, its own buffer,
    // and the unaffected one is made just before its swap.
    if (!buffer(eFullLightPassOutput) || !buffer(eUnaffectedOutput))
        m_lightsHash = m_fullLightHash = 0;
    if (!buffer(eDiffusePartsOutput)) {
        ensureBuffer(eDiffusePartsOutput);
        m_nonInteractivePartsHash = 0;
    }
    // Both part hashes are cleared, because either kind of change leads into the reflectivity step
    // below.
    if (!buffer(eReflectivityOutput)) {
        ensureBuffer(eReflectivityOutput);
        m_nonInteractivePartsHash = m_interactivePartHash = 0;
        m_reflectivityHash = 0;
    }
    if (!buffer(eReflectionPartsOutput) || !buffer(eRefractionPartsOutput)) {
        ensureBuffer(eReflectionPartsOutput);
        ensureBuffer(eRefractionPartsOutput);
        m_nonInteractivePartsHash = 0;
    }
    ensureBuffer(eTempOutput);
    ensureBuffer(eTempOutput2);

    const bool partsChanged = nonInteractive.value() != m_nonInteractivePartsHash;
    const bool interactiveChanged = interactive.value() != m_interactivePartHash;
    const bool lightsChanged = lights.value() != m_lightsHash;
    const bool filterChanged = filter.value() != m_filterHash;
    if (logger().isEnabledFor(log4cplus::DEBUG_LOG_LEVEL)) {
        if (partsChanged || interactiveChanged || lightsChanged || filterChanged) {
            LOG4CPLUS_DEBUG(logger(), "Need to render:");
            if (lightsChanged)
                LOG4CPLUS_DEBUG(logger(), " - lights");
            if (partsChanged)
                LOG4CPLUS_DEBUG(logger(), " - non-interactive parts");
            if (interactiveChanged)
                LOG4CPLUS_DEBUG(logger(), " - interactive part");
            if (filterChanged)
                LOG4CPLUS_DEBUG(logger(), " - filter");
        } else {
            LOG4CPLUS_TRACE(logger(), "No need to render");
        }
    }

    // The unaffected light pass below reads this texture. It is kept in the project, so a valid
    // one is not built again.
    if (!m_project->mergedPartsUVTexture().isValid())
        buildMergedPartsUVTexture();

    if (!checkCancelled() && (m_renderOptions & eReflectivityOption) && (partsChanged || interactiveChanged)) {
        OpenGL::Texture reflCoef = loadViewTexture(QStringLiteral("ReflCoef"));
        // White stands for a coefficient of 1 everywhere, so without the pass only the materials'
        // own reflectivity counts.
        if (!hasData(reflCoef))
            reflCoef = OpenGL::Texture::WhiteTexture();
        if (!partsChanged) {
            // Drawn over what is there: the buffer no longer holds a plain
            // render of the parts.
            applyReflectivity(reflCoef, buffer(eReflectivityOutput), m_interactivePart, false);
            m_reflectivityHash = 0;
        } else {
            // The reflectivity reads no colour: a variation that only
            // recolours parts keeps the buffer, and the state its pass leaves.
            const quint64 inputs = reflectivityHash(reflCoef);
            if (inputs != m_reflectivityHash) {
                applyReflectivity(reflCoef, buffer(eReflectivityOutput), PartStateSP(), false);
                m_reflectivityHash = checkCancelled() ? 0 : inputs;
            } else {
                // Skipping applyReflectivity would also skip the OpenGL state it leaves behind, so
                // the same blending and colour mask are set here.
                setBlending(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                colorMask(true);
            }
        }
    }

    if (!checkCancelled() && (lightsChanged || partsChanged || interactiveChanged)) {
        // The full light pass reads the lights alone: a variation that only
        // recolours parts keeps it.
        if (lights.value() != m_fullLightHash) {
            renderFullLightPass();
            if (!checkCancelled())
                m_fullLightHash = lights.value();
        } else {
            // Sets the state renderFullLightPass would have left, so what follows starts alike on
            // both paths.
            disableDepthTest();
            setBlending(true, GL_ONE, GL_ONE);
        }
        // Runs for part changes too, because the pass reads the materials' reflectivity and not
        // just the lights.
        renderUnaffectedLightPass();
        if (!checkCancelled()) {
            ensureBuffer(eUnaffectedOutput);
            // The pass was drawn into eTempOutput3, so a cancelled one never replaces the last
            // complete result.
            swapBuffers(eUnaffectedOutput, eTempOutput3);
            m_lightsHash = lights.value();
        }
        if (!checkCancelled())
            m_interactivePartHash = interactive.value();
    }

    // The reflection pass of every part reads the shared reflectivity buffer. When the interactive
    // part's reflectivity or its override changes, the other parts must be redrawn as well, though
    // their own hash is the same. A change that only recolours the interactive part does not force
    // this.
    bool forced = false;
    if (m_interactivePart) {
        if (const MaterialSP material = m_interactivePart->effectiveMaterial()) {
            if (material->reflectivity() != m_interactiveReflectivity
                || material->overrideReflectivity() != m_interactiveOverrideReflectivity) {
                forced = true;
                m_interactiveReflectivity = material->reflectivity();
                m_interactiveOverrideReflectivity = material->overrideReflectivity();
            }
        }
    }

    if (!checkCancelled() && (partsChanged || forced)) {
        renderParts();
        if (!checkCancelled())
            m_nonInteractivePartsHash = nonInteractive.value();
    }

    // Composes the buffers again from the start. Alpha is embedded before renderFinalOutput, and
    // the last step depends on the output: the final and diffuse pictures get their alpha
    // premultiplied or stripped, the other outputs stay as they are.
    if (filterChanged) {
        if (!checkCancelled())
            renderUnaffectedLight();
        if (!checkCancelled()) {
            renderEmbedAlphaComponent();
            if (!checkCancelled())
                renderFinalOutput();
        }
        if (!checkCancelled()) {
            if (m_renderOutput == eFinalRenderOutput) {
                if (m_embedAlpha)
                    renderPremultiplyAlpha();
                else
                    renderStripAlphaComponent();
            } else if (m_renderOutput == eDiffuseRenderOutput) {
                if (m_embedAlpha) {
                    // The diffuse output has just overwritten the final buffer, and with it the
                    // alpha embedded earlier, so alpha goes in again before it is multiplied.
                    renderEmbedAlphaComponent();
                    renderPremultiplyAlpha();
                } else {
                    renderStripAlphaComponent();
                }
            }
        }
        // Stored only after a complete run, so asking again for a cancelled picture does the work
        // anew.
        if (!checkCancelled())
            m_filterHash = filter.value();
    }
}

// ---- light and part passes

void ProjectRenderer::renderMergedParts(OpenGL::FramebufferObject &target, const QList<PartSP> &parts,
                                        const QString &textureName)
{
    RENDERER_TRACE("renderMergedParts", textureName);
    DrawClampedTextureProgram *program = shared(programs().drawClampedTexture);
    target.bind();
    if (QOpenGLFunctions_3_2_Core *f = gl())
        f->glViewport(0, 0, target.width(), target.height());
    clearBound(0, 0, 0, 0);
    disableDepthTest();
    setBlending(true, GL_ONE, GL_ONE);
    for (const PartSP &part : parts) {
        const OpenGL::Texture texture = loadPartTexture(part, textureName);
        if (hasData(texture))
            program->execute(texture);
    }
    target.release();
}

// Merges the UV passes of all parts at the project's size, not the output size, so the result
// serves any output size. A project without a valid size gets no texture.
void ProjectRenderer::buildMergedPartsUVTexture()
{
    const QSize size = m_project->size();
    if (size.width() < 1 || size.height() < 1)
        return;
    OpenGL::FramebufferObject merged(m_project->projectFilePath() + QStringLiteral("_mergedProjectUVOutput"), size,
                                     OpenGL::FramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA16F);
    renderMergedParts(merged, m_project->parts(), QStringLiteral("UV"));
    // Taken after the drawing, so the project is locked only while the finished texture is stored.
    ObjectMutexLocker locker(m_project->mutex());
    m_project->setMergedPartsUVTexture(merged.texture());
}

// Draws the reflection coefficient, scaled by each part's material, into the target. A null part
// state means a full rebuild: clear, lay the unscaled coefficient everywhere, then draw all parts
// over it. With a part state only that part is drawn over the existing content. A part without a
// material counts as reflectivity 1.
void ProjectRenderer::applyReflectivity(const OpenGL::Texture &reflectionCoefficient, FramebufferPointer &target,
                                        PartStateSP partState, bool ignoreOverride)
{
    RENDERER_TRACE("applyReflectivity", nameOf(partState.data()));
    target->bind();
    if (!partState)
        clearBound(0, 0, 0, 1);
    // The drawn value is weighted by its alpha and the old one by the rest: with alpha 0.25, a 1.0
    // drawn over 0.2 gives 0.25 + 0.15 = 0.4. Parts therefore replace what is below them instead
    // of adding to it.
    setBlending(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (QOpenGLFunctions_3_2_Core *f = gl())
        f->glViewport(0, 0, target->width(), target->height());
    ScalingProgram *program = shared(programs().scaling);
    if (!partState)
        program->execute(OpenGL::Texture::WhiteTexture(), reflectionCoefficient, 1.0f, false);
    QVector<PartStateSP> states;
    if (partState)
        states << partState;
    else if (m_look)
        states = m_look->partStates();
    // The parts blend by their alpha but must not store it, so the target keeps the alpha of the
    // base layer. Writing is switched on again before leaving.
    colorMask(false);
    for (const PartStateSP &state : states) {
        if (!state)
            continue;
        const MaterialSP material = state->effectiveMaterial();
        const OpenGL::Texture uv = loadPartTexture(state->part(), QStringLiteral("UV"));
        if (!hasData(uv))
            continue;
        const float scale = material ? material->reflectivity() : 1.0f;
        const bool override = material && !ignoreOverride ? material->overrideReflectivity() : false;
        program->execute(uv, reflectionCoefficient, scale, override);
    }
    colorMask(true);
    target->release();
}

quint64 ProjectRenderer::reflectivityHash(const OpenGL::Texture &reflectionCoefficient) const
{
    // What applyReflectivity reads for every part state of the look.
    Oberline::Base::Hash hash;
    hash << std::int32_t(m_sizeGeneration) << std::int32_t(m_frame) << std::uint32_t(reflectionCoefficient.textureID());
    if (m_view)
        hash << m_view->hash();
    if (m_look) {
        for (const PartStateSP &state : m_look->partStates()) {
            if (!state) {
                // A marker for an empty entry, so that a list with a gap hashes differently from
                // the same list without it.
                hash << std::int32_t(-1);
                continue;
            }
            const MaterialSP material = state->effectiveMaterial();
            const OpenGL::Texture uv = loadPartTexture(state->part(), QStringLiteral("UV"));
            hash << std::uint32_t(hasData(uv) ? uv.textureID() : 0u);
            hash << (material ? material->reflectivity() : 1.0f);
            hash << (material ? material->overrideReflectivity() : false);
        }
    }
    const quint64 value = hash.value();
    // 0 is reserved in m_reflectivityHash for a buffer that cannot be reused, so a computed 0
    // becomes 1.
    return value ? value : 1u;
}

// Adds up the LightPass textures of the enabled lights, each in its effective colour. The buffer
// is cleared even when the lights option is off, so the result is then empty rather than left over
// from before. Cancelling is checked after each light, which can leave a partial sum.
void ProjectRenderer::renderFullLightPass()
{
    RENDERER_TRACE("renderFullLightPass", "");
    LightPassProgram *program = shared(programs().lightPass);
    disableDepthTest();
    setBlending(true, GL_ONE, GL_ONE);
    bindForDrawing(eFullLightPassOutput);
    clearBound(0, 0, 0, 0);
    if ((m_renderOptions & eLightsOption) && m_look) {
        for (const LightStateSP &state : m_look->lightStates()) {
            if (state && state->isEnabled()) {
                const OpenGL::Texture pass = loadLightTexture(state->light(), QStringLiteral("LightPass"));
                if (hasData(pass))
                    program->execute(pass, state->effectiveColor(), m_outputSize);
            }
            if (checkCancelled())
                break;
        }
    }
    buffer(eFullLightPassOutput)->release();
}

// For every enabled light, draws its Unaffected pass first for the background, using the merged UV
// texture, and then once per part, scaled by that part's reflectivity. Everything adds up in
// eTempOutput3. The interactive part is included here, which is why renderLook repeats this pass
// when it changes.
void ProjectRenderer::renderUnaffectedLightPass()
{
    RENDERER_TRACE("renderUnaffectedLightPass", "");
    UnaffectedLightPartProgram *partProgram = shared(programs().unaffectedLightPart);
    UnaffectedLightBackgroundProgram *backgroundProgram = shared(programs().unaffectedLightBackground);
    bindForDrawing(eTempOutput3);
    clearBound(0, 0, 0, 0);
    if ((m_renderOptions & eUnaffectedLightOption) && m_look) {
        disableDepthTest();
        setBlending(true, GL_ONE, GL_ONE);
        for (const LightStateSP &state : m_look->lightStates()) {
            if (state && state->isEnabled()) {
                const OpenGL::Texture unaffected = loadLightTexture(state->light(), QStringLiteral("Unaffected"));
                if (hasData(unaffected)) {
                    const QVector4D color = state->effectiveColor();
                    backgroundProgram->execute(m_project->mergedPartsUVTexture(), unaffected, 1.0f, color);
                    for (const PartStateSP &partState : m_look->partStates()) {
                        if (!partState)
                            continue;
                        const MaterialSP material = partState->effectiveMaterial();
                        const OpenGL::Texture uv = loadPartTexture(partState->part(), QStringLiteral("UV"));
                        if (!hasData(uv))
                            continue;
                        // With the reflectivity option off, or without a material, the factor is 1
                        // and the light is passed on unscaled.
                        const float reflectivity
                            = (m_renderOptions & eReflectivityOption) && material ? material->reflectivity() : 1.0f;
                        partProgram->execute(uv, unaffected, reflectivity, color);
                    }
                }
            }
            if (checkCancelled())
                break;
        }
    }
    buffer(eTempOutput3)->release();
}

// Fills the diffuse, reflection and refraction buffers with all enabled parts except the
// interactive one, which renderUnaffectedLight adds later on top. That split lets the interactive
// part be recoloured without drawing the others again.
void ProjectRenderer::renderParts()
{
    RENDERER_TRACE("renderParts", "");
    disableDepthTest();
    setBlending(true, GL_ONE, GL_ONE);
    // The target is cleared before the option is tested, so a pass that is switched off leaves an
    // empty buffer for the composing step, not an old picture.
    const auto drawPass = [&](FramebufferOutput target, RenderOption option, PartPass pass) {
        bindForDrawing(target);
        clearBound(0, 0, 0, 1);
        if ((m_renderOptions & option) && m_look && !checkCancelled()) {
            for (const PartStateSP &state : m_look->partStates()) {
                if (state && state->isEnabled() && state.data() != m_interactivePart.data())
                    renderPart(state, pass);
                if (checkCancelled())
                    break;
            }
        }
        buffer(target)->release();
    };
    drawPass(eDiffusePartsOutput, eDiffusePartsOption, eDiffusePass);
    if (m_project->reflectionsEnabled()) {
        setBlending(true, GL_ONE, GL_ONE);
        drawPass(eReflectionPartsOutput, eReflectionPartsOption, eReflectionPass);
        drawPass(eRefractionPartsOutput, eRefractionPartsOption, eRefractionPass);
    }
}

// Draws one pass of one part into the framebuffer that is bound, using the blending in force. The
// caller has to set up both. A part without the texture for the requested pass draws nothing.
void ProjectRenderer::renderPart(PartStateSP partState, PartPass pass)
{
    RENDERER_TRACE("renderPart", nameOf(partState.data()) << ", " << int(pass));
    if (!partState || !partState->isEnabled())
        return;
    // The material is looked for in three places: the override for the part, the part state's own,
    // then the default one.
    MaterialSP material = getMaterialForPartState(partState);
    if (!material)
        material = defaultMaterialSlot();
    const PartSP part = partState->part();
    if (!material || !part)
        return;
    MaterialParameters parameters;
    parameters.diffuse = material->diffuse();
    parameters.color = material->effectiveColor();
    parameters.texture.setFromTextureSetup(material->textureSetup().data(), OpenGL::Texture::WhiteTexture());
    parameters.decal.setFromTextureSetup(material->decalSetup().data(), OpenGL::Texture::TransparentTexture());
    switch (pass) {
    case eDiffusePass: {
        const OpenGL::Texture uv = loadPartTexture(part, QStringLiteral("UV"));
        if (hasData(uv))
            shared(programs().diffusePart)->execute(parameters, uv, part->opacity());
        break;
    }
    case eReflectionPass: {
        // With the reflectivity option on, the buffer already contains the coefficient scaled by
        // the materials; otherwise the view's unscaled pass is used.
        const OpenGL::Texture coefficient = (m_renderOptions & eReflectivityOption)
                                                ? bufferTexture(eReflectivityOutput)
                                                : loadViewTexture(QStringLiteral("ReflCoef"));
        const OpenGL::Texture reflection = loadPartTexture(part, QStringLiteral("ReflShading"));
        if (hasData(reflection))
            shared(programs().reflectionPart)->execute(parameters, reflection, coefficient);
        break;
    }
    case eRefractionPass: {
        const OpenGL::Texture refraction = loadPartTexture(part, QStringLiteral("RefrShading"));
        if (hasData(refraction))
            shared(programs().refractionPart)->execute(parameters, refraction);
        break;
    }
    }
}

// An override wins over the state's own material. The part with identifier 12 is looked up under
// "12", and a null override counts as none.
MaterialSP ProjectRenderer::getMaterialForPartState(const PartStateSP &partState) const
{
    if (!partState)
        return MaterialSP();
    const PartSP part = partState->part();
    if (part) {
        const MaterialSP override = m_materialOverrides.value(QString::number(part->identifier()));
        if (override)
            return override;
    }
    return partState->effectiveMaterial();
}

void ProjectRenderer::createDefaultMaterial()
{
    if (defaultMaterialSlot())
        return;
    QMutexLocker locker(&defaultMaterialMutex());
    if (!defaultMaterialSlot())
        defaultMaterialSlot() = MaterialSP(new Material());
    defaultMaterialSlot()->setColor(unassignedMaterialColor());
}

// Combines the buffers into the final one. Reflection and refraction are summed in eFinalOutput,
// diffuse goes into eTempOutput, and the environment program joins both with the two light
// buffers. The interactive part is added to each sum on the way, since the part buffers leave it
// out. Without parts the full light pass alone is the picture.
void ProjectRenderer::renderUnaffectedLight()
{
    RENDERER_TRACE("renderUnaffectedLight", "");
    shared(programs().drawTexturedQuad);
    const bool interactiveEnabled = m_interactivePart && m_interactivePart->isEnabled();
    if (m_project->parts().isEmpty()) {
        bindForDrawing(eFinalOutput);
        setBlending(false);
        copyTexture(bufferTexture(eFullLightPassOutput));
        buffer(eFinalOutput)->release();
        return;
    }
    OpenGL::Texture environment = loadViewTexture(QStringLiteral("EnvMask"));
    if (!hasData(environment) || !(m_renderOptions & eEnvironmentMaskOption))
        environment = OpenGL::Texture::BlackTexture();

    bindForDrawing(eFinalOutput);
    // Alpha is set to 1 while it can still be written. The mask that follows keeps the additive
    // passes from raising it any further.
    clearBound(0, 0, 0, 1);
    colorMask(false);
    if (!checkCancelled() && m_project->reflectionsEnabled()) {
        setBlending(true, GL_ONE, GL_ONE);
        const OpenGL::Texture roughness = loadViewTexture(QStringLiteral("Roughness"));
        const bool interactiveReflection = interactiveEnabled && (m_renderOptions & eReflectionPartsOption);
        // The blur runs only for a roughness pass more than 2 pixels wide. Otherwise the
        // reflections are added directly in the branch below.
        if (hasData(roughness) && roughness.width() > 2 && (m_renderOptions & eRoughnessBlurOption)) {
            if (!buffer(eObjectIDOutput))
                renderObjectIDs();
            const OpenGL::Texture ids = bufferTexture(eObjectIDOutput);
            // The final buffer is released because the next passes draw elsewhere; it is bound
            // again once the blurred reflections are ready to be added.
            buffer(eFinalOutput)->release();
            bindForDrawing(eTempOutput);
            clearBound(0, 0, 0, 0);
            copyTexture(bufferTexture(eReflectionPartsOutput));
            if (interactiveReflection)
                renderPart(m_interactivePart, eReflectionPass);
            buffer(eTempOutput)->release();
            BlurProgram *blur = shared(programs().blur);
            setBlending(false);
            bindForDrawing(eTempOutput2);
            clearBound(0, 0, 0, 0);
            // The blur is done in two runs, along rows and then along columns, and the offset is
            // one pixel in texture coordinates. For 1000x500 these are (0.001, 0) and (0, 0.002).
            // The second run reads what the first left in eTempOutput2.
            blur->execute(bufferTexture(eTempOutput), roughness, ids, QSizeF(1.0 / m_outputSize.width(), 0.0), 20.0f,
                          m_outputSize);
            buffer(eTempOutput2)->release();
            bindForDrawing(eTempOutput);
            blur->execute(bufferTexture(eTempOutput2), roughness, ids, QSizeF(0.0, 1.0 / m_outputSize.height()), 20.0f,
                          m_outputSize);
            buffer(eTempOutput)->release();
            bindForDrawing(eFinalOutput);
            colorMask(false);
            setBlending(true, GL_ONE, GL_ONE);
            copyTexture(bufferTexture(eTempOutput));
        } else {
            copyTexture(bufferTexture(eReflectionPartsOutput));
            if (interactiveReflection)
                renderPart(m_interactivePart, eReflectionPass);
        }
        const bool interactiveRefraction = interactiveEnabled && (m_renderOptions & eRefractionPartsOption);
        if (m_hasTransparentParts && (m_renderOptions & eTransparencyOption)) {
            TransparencyProgram *transparency = shared(programs().transparency);
            buffer(eFinalOutput)->release();
            bindForDrawing(eTempOutput);
            clearBound(0, 0, 0, 0);
            copyTexture(bufferTexture(eRefractionPartsOutput));
            if (interactiveRefraction)
                renderPart(m_interactivePart, eRefractionPass);
            buffer(eTempOutput)->release();
            setBlending(false);
            // Each part that is not fully opaque reads the picture from eTempOutput and writes the
            // changed one to eTempOutput2; the swap puts it back. The result is therefore in
            // eTempOutput after any number of such parts, including none.
            for (const PartStateSP &state : m_look->partStates()) {
                const PartSP part = state ? state->part() : PartSP();
                if (!part || part->opacity() == 1.0f)
                    continue;
                const OpenGL::Texture uv = loadPartTexture(part, QStringLiteral("UV"));
                bindForDrawing(eTempOutput2);
                const MaterialSP material = getMaterialForPartState(state);
                QColor color = material ? material->effectiveColor() : QColor();
                // An effective colour that is not valid, as without a material, is replaced by the
                // colour for unassigned parts.
                if (!color.isValid())
                    color = unassignedMaterialColor();
                transparency->execute(bufferTexture(eTempOutput), uv, color, part->opacity(), m_outputSize);
                buffer(eTempOutput2)->release();
                swapBuffers(eTempOutput, eTempOutput2);
            }
            bindForDrawing(eFinalOutput);
            colorMask(false);
            setBlending(true, GL_ONE, GL_ONE);
            copyTexture(bufferTexture(eTempOutput));
        } else {
            copyTexture(bufferTexture(eRefractionPartsOutput));
            if (interactiveRefraction)
                renderPart(m_interactivePart, eRefractionPass);
        }
    }
    buffer(eFinalOutput)->release();

    bindForDrawing(eTempOutput);
    clearBound(0, 0, 0, 1);
    colorMask(false);
    setBlending(false);
    // Copied with blending off, then blending is switched on so that the interactive part adds to
    // the other parts instead of replacing them.
    copyTexture(bufferTexture(eDiffusePartsOutput));
    setBlending(true, GL_ONE, GL_ONE);
    // Only a fully opaque interactive part adds diffuse light at this point.
    if (!checkCancelled() && interactiveEnabled && m_interactivePart->part()
        && m_interactivePart->part()->opacity() == 1.0f && (m_renderOptions & eDiffusePartsOption))
        renderPart(m_interactivePart, eDiffusePass);
    buffer(eTempOutput)->release();

    if (!checkCancelled()) {
        EnvironmentPassProgram *environmentPass = shared(programs().environmentPass);
        bindForDrawing(eTempOutput2);
        setBlending(false);
        colorMask(true);
        // Reads eFinalOutput, so it has to draw into eTempOutput2. The swap then makes the
        // composed picture the final one.
        environmentPass->execute(bufferTexture(eFullLightPassOutput), environment, bufferTexture(eTempOutput),
                                 bufferTexture(eUnaffectedOutput), bufferTexture(eFinalOutput), m_outputSize);
        colorMask(false);
        buffer(eTempOutput2)->release();
        swapBuffers(eFinalOutput, eTempOutput2);
    }
    // Alpha writing is switched on again for the passes that follow, which store alpha.
    colorMask(true);
}

// ---- filter, final output and alpha

void ProjectRenderer::renderCustomTexturedQuad(CustomTexturedQuadProgram *program)
{
    RENDERER_TRACE("renderCustomTexturedQuad", "");
    bindForDrawing(eTempOutput);
    setBlending(false);
    program->execute(bufferTexture(eFinalOutput), m_outputSize);
    buffer(eTempOutput)->release();
    swapBuffers(eFinalOutput, eTempOutput);
}

void ProjectRenderer::renderStripAlphaComponent()
{
    RENDERER_TRACE("renderStripAlphaComponent", "");
    renderCustomTexturedQuad(programs().stripAlphaPass);
}

void ProjectRenderer::renderPremultiplyAlpha()
{
    RENDERER_TRACE("renderPremultiplyAlpha", "");
    renderCustomTexturedQuad(programs().premultiplyAlphaPass);
}

// Passes the final picture together with the view's Alpha pass to the program. It may run more
// than once in a render, because filters and the diffuse output write the final buffer afterwards.
void ProjectRenderer::renderEmbedAlphaComponent()
{
    RENDERER_TRACE("renderEmbedAlphaComponent", "");
    EmbedAlphaPassProgram *program = shared(programs().embedAlphaPass);
    bindForDrawing(eTempOutput);
    setBlending(false);
    program->execute(bufferTexture(eFinalOutput), loadViewTexture(QStringLiteral("Alpha")), m_outputSize);
    buffer(eTempOutput)->release();
    swapBuffers(eFinalOutput, eTempOutput);
}

// Applies the enabled effects in order, each working on the result of the one before. When
// cancelled, it stops between effects, so the final buffer holds the effects finished so far.
void ProjectRenderer::renderFilter()
{
    RENDERER_TRACE("renderFilter", "");
    setBlending(false);
    if (!m_filter || !(m_renderOptions & eFilterOption) || m_filter->effects().isEmpty())
        return;
    const QSize projectSize = m_project->size();
    // Tells effects how far the output is scaled from the project: 960 pixels for a project 1920
    // wide gives 0.5. A project side of 0 gives 1, which avoids a division by zero.
    const QVector2D renderScale(
        projectSize.width() > 0 ? float(double(m_outputSize.width()) / double(projectSize.width())) : 1.0f,
        projectSize.height() > 0 ? float(double(m_outputSize.height()) / double(projectSize.height())) : 1.0f);
    for (const EffectSP &effect : m_filter->effects()) {
        if (checkCancelled())
            break;
        if (!effect || !effect->isEnabled())
            continue;
        const QString key = effect->stringIdentifier();
        auto found = m_compiledEffects.find(key);
        // Compiled once per identifier and kept by the renderer. A null result is stored as well,
        // so an effect that fails to compile is skipped later without another try.
        if (found == m_compiledEffects.end())
            found = m_compiledEffects.insert(key, effect->compile());
        CompiledEffect *compiled = found.value();
        if (!compiled)
            continue;
        const OpenGL::Texture input = bufferTexture(eFinalOutput);
        const int passes = effect->numPasses();
        for (int pass = 0; pass < passes; ++pass) {
            EffectContext context;
            context.project = m_project;
            context.inputTexture = input;
            // The first pass reads the effect's input, later ones the output of the pass before,
            // which the swap below leaves in eTempOutput2. With two passes, pass 0 reads the final
            // buffer and pass 1 reads eTempOutput2. The input stays available as inputTexture
            // throughout, because the final buffer is not written until the effect is done.
            context.texture = pass == 0 ? input : bufferTexture(eTempOutput2);
            context.depthTexture = loadViewTexture(QStringLiteral("Depth"));
            if (!hasData(context.depthTexture))
                context.depthTexture = OpenGL::Texture::WhiteTexture();
            context.alphaTexture = loadViewTexture(QStringLiteral("Alpha"));
            context.normalTexture = loadViewTexture(QStringLiteral("Normals"));
            context.fullLightTexture = bufferTexture(eFullLightPassOutput);
            context.unaffectedLightTexture = bufferTexture(eUnaffectedOutput);
            context.diffuseTexture = bufferTexture(eDiffusePartsOutput);
            context.reflectionTexture = bufferTexture(eReflectionPartsOutput);
            context.refractionTexture = bufferTexture(eRefractionPartsOutput);
            context.objectIDTexture
                = buffer(eObjectIDOutput) ? bufferTexture(eObjectIDOutput) : OpenGL::Texture::WhiteTexture();
            context.renderScale = renderScale;
            context.pass = pass;
            bindForDrawing(eTempOutput);
            effect->execute(context, compiled);
            buffer(eTempOutput)->release();
            swapBuffers(eTempOutput, eTempOutput2);
        }
        // With no passes nothing was drawn, and swapping would put unrelated content into the
        // final buffer.
        if (passes > 0)
            swapBuffers(eFinalOutput, eTempOutput2);
    }
}

// Puts the chosen output into the final buffer, then adds the watermark and converts the colour
// space, in that order, so the watermark is converted together with the picture. Outputs other
// than the final one replace the composed picture.
void ProjectRenderer::renderFinalOutput()
{
    RENDERER_TRACE("renderFinalOutput", "");
    setBlending(false);
    const auto copyIntoFinal = [&](const OpenGL::Texture &texture) {
        bindForDrawing(eFinalOutput);
        copyTexture(texture);
        buffer(eFinalOutput)->release();
    };
    const auto viewPassOrBlack = [&](const char *name) {
        const OpenGL::Texture pass = loadViewTexture(QString::fromLatin1(name));
        return hasData(pass) ? pass : OpenGL::Texture::BlackTexture();
    };
    switch (m_renderOutput) {
    case eFinalRenderOutput:
        renderFilter();
        // Effects change colours, not where the view is transparent: one
        // that paints its edges (a vignette) would otherwise give that look
        // a backdrop in alpha mode.
        if (m_embedAlpha)
            renderEmbedAlphaComponent();
        break;
    case eAlphaRenderOutput:
        copyIntoFinal(viewPassOrBlack("Alpha"));
        break;
    case eNormalsRenderOutput:
        copyIntoFinal(viewPassOrBlack("Normals"));
        break;
    case eDepthRenderOutput:
        copyIntoFinal(viewPassOrBlack("Depth"));
        break;
    case eDiffuseRenderOutput:
        bindForDrawing(eFinalOutput);
        clearBound(0, 0, 0, 0);
        setBlending(true, GL_ONE, GL_ONE);
        copyTexture(bufferTexture(eDiffusePartsOutput));
        // The diffuse buffer leaves out the interactive part, so it is added here with the same
        // additive blending.
        if (m_interactivePart && m_interactivePart->isEnabled())
            renderPart(m_interactivePart, eDiffusePass);
        buffer(eFinalOutput)->release();
        setBlending(false);
        break;
    case eSurfaceIDRenderOutput:
        bindForDrawing(eFinalOutput);
        clearBound(0, 0, 0, 0);
        shared(programs().surfaceIDRender)->execute(bufferTexture(eObjectIDOutput), m_outputSize);
        buffer(eFinalOutput)->release();
        break;
    case eDebugRenderOutput:
        // The final buffer itself is excluded, since it would be read while being drawn into. If
        // the requested buffer does not exist, the composed picture stays.
        if (m_debugFramebufferOutput > eFinalOutput && m_debugFramebufferOutput < eFramebufferCount
            && buffer(m_debugFramebufferOutput))
            copyIntoFinal(bufferTexture(m_debugFramebufferOutput));
        break;
    default:
        break;
    }

    if (m_addWatermark && (m_renderOptions & eWatermarkOption)) {
        WatermarkProgram *program = shared(programs().watermark);
        const OpenGL::Texture image = m_watermarkImage.isValid() ? m_watermarkImage : OpenGL::Texture::WhiteTexture();
        setBlending(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        bindForDrawing(eFinalOutput);
        program->execute(image, m_watermarkMatrix, 0.5f, float(m_watermarkSeed), m_outputSize);
        buffer(eFinalOutput)->release();
        setBlending(false);
    }

    if (m_outputColorSpace != Colors::Linear && (m_renderOptions & eColorSpaceOption)) {
        ConvertFromLinearProgram *program = shared(programs().convertFromLinear);
        bindForDrawing(eTempOutput);
        program->execute(bufferTexture(eFinalOutput), m_outputSize, m_outputColorSpace);
        buffer(eTempOutput)->release();
        swapBuffers(eFinalOutput, eTempOutput);
    }
}

// Fits the watermark to the output's width with its proportions kept, shrinks it to 0.9 and
// centres it. An image of 200x100 on 1000x1000 gives r = 0.1 / 0.2 = 0.5, so the box is 900 by 450
// pixels. Without an image or a valid size the matrix stays the identity.
void ProjectRenderer::calculateWatermarkMatrix()
{
    m_watermarkMatrix = QMatrix4x4();
    if (!m_watermarkImage.isValid() || m_outputSize.width() < 1 || m_outputSize.height() < 1)
        return;
    const float w = float(m_watermarkImage.width());
    const float h = float(m_watermarkImage.height());
    if (w <= 0.0f || h <= 0.0f)
        return;
    const float r = (h / float(m_outputSize.height())) / (w / float(m_outputSize.width()));
    QMatrix4x4 matrix;
    // Qt applies the last call to a point first: the centre moves to the origin, is scaled there
    // and moves back.
    matrix.translate(0.5f, 0.5f);
    matrix.scale(1.0f, r);
    matrix.scale(0.9f, 0.9f);
    matrix.translate(-0.5f, -0.5f);
    // The inverse maps the box back onto the unit square. In the example above, the box's corner
    // at (0.05, 0.275) becomes (0, 0).
    m_watermarkMatrix = matrix.inverted();
}

// ---- outputs and thumbnails

void ProjectRenderer::renderObjectIDs()
{
    QMutexLocker locker(&renderMutex());
    RENDERER_TRACE("renderObjectIDs", "");
    if (refuseOutputSize())
        return;
    ObjectIDProgram *program = shared(programs().objectID);
    bindForDrawing(eObjectIDOutput);
    clearBound(0, 0, 0, 0);
    setBlending(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (m_look) {
        int index = 0;
        for (const PartStateSP &state : m_look->partStates()) {
            // Counted before the checks, so a number is always the position in the list plus one.
            // With three states of which the second is empty, the parts get 1 and 3.
            ++index;
            const PartSP part = state ? state->part() : PartSP();
            if (!part)
                continue;
            const OpenGL::Texture uv = loadPartTexture(part, QStringLiteral("UV"));
            const OpenGL::Texture refraction = loadPartTexture(part, QStringLiteral("RefrShading"));
            if (hasData(uv) || hasData(refraction))
                program->execute(hasData(uv) ? uv : OpenGL::Texture(),
                                 hasData(refraction) ? refraction : OpenGL::Texture(), float(index), m_outputSize);
        }
    }
    setBlending(false);
    buffer(eObjectIDOutput)->release();
}

// Gives the UV and refraction textures of a part, both empty for a null part. For a group the
// textures of its leaf parts are merged at the project's size and stored in the group, so the next
// call finds them there. Leaves blending set for adding when it had to merge.
void ProjectRenderer::getPartUVandRefrTextures(const PartSP &part, OpenGL::Texture &uv, OpenGL::Texture &refraction)
{
    uv = refraction = OpenGL::Texture();
    if (!part || !m_project)
        return;
    PartGroup *group = qobject_cast<PartGroup *>(part.data());
    if (!group) {
        const ViewSP view = m_project->currentView();
        const int frame = m_project->currentFrame();
        uv = m_project->loadTexture(part, view, frame, QStringLiteral("UV"));
        refraction = m_project->loadTexture(part, view, frame, QStringLiteral("RefrShading"));
        return;
    }
    const QSize size = m_project->size();
    const auto merge = [&](const char *suffix, const QString &pass) {
        OpenGL::FramebufferObject merged(m_project->projectFilePath() + QLatin1Char('_') + group->name()
                                             + QLatin1String(suffix),
                                         size, OpenGL::FramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA16F);
        renderMergedParts(merged, group->getLeafs(), pass);
        return merged.texture();
    };
    uv = group->textureUV();
    if (!uv.isValid() && size.width() > 0 && size.height() > 0) {
        uv = merge("_mergedUVOutput", QStringLiteral("UV"));
        group->setTextureUV(uv);
    }
    refraction = group->textureRefrShading();
    if (!refraction.isValid() && size.width() > 0 && size.height() > 0) {
        refraction = merge("_mergedRefrOutput", QStringLiteral("RefrShading"));
        group->setTextureRefrShading(refraction);
    }
}

// Draws the part in a colour over the look's full light. Like the other methods that return an
// image, it gives a null image without a project or for a refused size, and it overwrites the
// final buffer.
QImage ProjectRenderer::renderPartThumbnail(PartSP part)
{
    const AskedRender asked(this);
    QMutexLocker locker(&renderMutex());
    RENDERER_TRACE("renderPartThumbnail", nameOf(part.data()));
    if (!m_project || refuseOutputSize())
        return QImage();
    if (!m_view)
        m_view = m_project->currentView();
    if (m_frame == -1)
        m_frame = m_project->currentFrame();
    OpenGL::Texture uv, refraction;
    getPartUVandRefrTextures(part, uv, refraction);
    // Must be reset before the light pass: a flag left from a cancelled render would stop it after
    // the first light.
    m_cancelled = false;
    renderFullLightPass();
    bindForDrawing(eFinalOutput);
    clearBound(0, 0, 0, 0);
    setBlending(false);
    shared(programs().partThumbnail)
        ->execute(hasData(uv) ? uv : OpenGL::Texture(), hasData(refraction) ? refraction : OpenGL::Texture(),
                  bufferTexture(eFullLightPassOutput), QVector4D(1.0f, 0.0f, 0.0f, 0.8f), m_outputSize,
                  int(m_outputColorSpace));
    buffer(eFinalOutput)->release();
    // The final buffer now holds a thumbnail, so its hash is cleared and the next renderLook
    // composes the picture again.
    m_filterHash = 0;
    return buffer(eFinalOutput)->toImage(true);
}

QImage ProjectRenderer::renderLightThumbnail(LightSP light)
{
    QMutexLocker locker(&renderMutex());
    RENDERER_TRACE("renderLightThumbnail", nameOf(light.data()));
    if (!m_project || refuseOutputSize())
        return QImage();
    if (!m_view)
        m_view = m_project->currentView();
    if (m_frame == -1)
        m_frame = m_project->currentFrame();
    m_cancelled = false;
    bindForDrawing(eFinalOutput);
    clearBound(0, 0, 0, 0);
    setBlending(false);
    const OpenGL::Texture pass = loadLightTexture(light, QStringLiteral("LightPass"));
    LightThumbnailProgram *program = shared(programs().lightThumbnail);
    const LightStateSP state = m_look ? m_look->stateForLight(light.data()) : LightStateSP();
    // A light with no state in the current look is passed with all components 0.
    const QVector4D color = state ? state->effectiveColor() : QVector4D(0.0f, 0.0f, 0.0f, 0.0f);
    const OpenGL::Texture usablePass = hasData(pass) ? pass : OpenGL::Texture::TransparentTexture();
    program->execute(usablePass, usablePass.dataWindowMatrix(), color, m_outputSize, int(m_outputColorSpace));
    buffer(eFinalOutput)->release();
    m_filterHash = 0;
    return buffer(eFinalOutput)->toImage(true);
}

QImage ProjectRenderer::renderPartMask(PartSP part)
{
    QMutexLocker locker(&renderMutex());
    RENDERER_TRACE("renderPartMask", nameOf(part.data()));
    if (!m_project || refuseOutputSize())
        return QImage();
    if (!m_view)
        m_view = m_project->currentView();
    if (m_frame == -1)
        m_frame = m_project->currentFrame();
    m_cancelled = false;
    bindForDrawing(eFinalOutput);
    clearBound(0, 0, 0, 0);
    setBlending(false);
    PartThumbnailProgram *program = shared(programs().partThumbnail);
    const OpenGL::Texture uv = loadPartTexture(part, QStringLiteral("UV"));
    const OpenGL::Texture refraction = loadPartTexture(part, QStringLiteral("RefrShading"));
    // The same program as for thumbnails, but with a black background and opaque white as the
    // colour, which turns the part's coverage into a mask.
    program->execute(hasData(uv) ? uv : OpenGL::Texture(), hasData(refraction) ? refraction : OpenGL::Texture(),
                     OpenGL::Texture::BlackTexture(), QVector4D(1.0f, 1.0f, 1.0f, 1.0f), m_outputSize,
                     int(m_outputColorSpace));
    buffer(eFinalOutput)->release();
    m_filterHash = 0;
    return buffer(eFinalOutput)->toImage(true);
}

QImage ProjectRenderer::renderTexture(const QString &name)
{
    QMutexLocker locker(&renderMutex());
    RENDERER_TRACE("renderTexture", name);
    if (!m_project || refuseOutputSize())
        return QImage();
    if (!m_view)
        m_view = m_project->currentView();
    if (m_frame == -1)
        m_frame = m_project->currentFrame();
    const OpenGL::Texture pass = loadViewTexture(name);
    // Leaves before the final buffer is touched, so a missing pass does not cost the next render a
    // new composition.
    if (!hasData(pass))
        return QImage();
    m_cancelled = false;
    bindForDrawing(eFinalOutput);
    clearBound(0, 0, 0, 0);
    setBlending(false);
    copyTexture(pass);
    buffer(eFinalOutput)->release();
    m_filterHash = 0;
    return buffer(eFinalOutput)->toImage(true);
}

// With release set, the slot gives up the buffer and the caller has to delete it; the next render
// then makes a new one. Otherwise the renderer keeps it, and the pointer ends with a size change.
// Returns null for a kind out of range or a slot that is empty.
OpenGL::FramebufferObject *ProjectRenderer::outputFramebuffer(FramebufferOutput kind, bool release)
{
    RENDERER_TRACE("outputFramebuffer", int(kind) << ", " << release);
    if (kind < eFinalOutput || kind >= eFramebufferCount)
        return nullptr;
    return release ? buffer(kind).take() : buffer(kind).data();
}

// Gives a null image when the buffer does not exist; nothing is rendered to fill it.
QImage ProjectRenderer::outputBufferImage(FramebufferOutput kind)
{
    RENDERER_TRACE("outputBufferImage", int(kind));
    OpenGL::FramebufferObject *framebuffer = outputFramebuffer(kind, false);
    return framebuffer ? framebuffer->toImage(true) : QImage();
}

QImage ProjectRenderer::outputImage()
{
    RENDERER_TRACE("outputImage", "");
    return outputBufferImage(eFinalOutput);
}

} // namespace Solum
} // namespace Hueloom
