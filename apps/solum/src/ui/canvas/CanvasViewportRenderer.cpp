/*
 * Draws the canvas into an offscreen framebuffer and shows that picture as a texture in Qt Quick's
 * scene. The work has two phases: synchronize() copies the viewport's state into the render
 * manager and decides how little can be walked again, then preprocess() binds the framebuffer and
 * calls render(). Flags carry the decisions from the first phase to the second and stay set until
 * a picture is drawn. The node owns the renderer and the texture wrapper, while the renderer owns
 * the framebuffer behind that texture.
 */
#include "ui/canvas/CanvasViewportRenderer.h"

#include "base/PerfCounter.h"
#include "base/PerfCounterManager.h"
#include "base/PerfCounterTimedScope.h"
#include "base/Settings.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obvariation.h"
#include "renderer/canvas/oboutlinesrenderpass.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/Texture.h"
#include "ui/canvas/CanvasViewport.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QQuickWindow>
#include <QSGTexture>
#include <QTransform>

#include <cmath>
#include <memory>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

// Gives null when there is no manager, which callers pass on to timed().
PerfCounter *findCounter(const QString &id)
{
    PerfCounterManager *manager = PerfCounterManager::InstancePtr();
    return manager ? manager->findPerfCounter(id) : nullptr;
}

// Found once and kept; guarded, since a counter manager may be replaced.
PerfCounter *syncCounter()
{
    // QPointer turns null when the counter is destroyed, so the next call looks it up again. As
    // long as none is found, each call repeats the search.
    static QPointer<PerfCounter> counter;
    if (!counter)
        counter = findCounter(QStringLiteral("CanvasViewportSyncTime"));
    return counter;
}

PerfCounter *renderCounter()
{
    static QPointer<PerfCounter> counter;
    if (!counter)
        counter = findCounter(QStringLiteral("CanvasViewportRenderTime"));
    return counter;
}

// The scope ends when the returned pointer is destroyed, so the caller has to keep it in a named
// variable for as long as it wants to measure. A null counter gives a null pointer and nothing is
// timed.
std::unique_ptr<PerfCounterTimedScope> timed(PerfCounter *counter)
{
    return counter ? std::make_unique<PerfCounterTimedScope>(counter, true) : nullptr;
}

} // namespace

CanvasViewportRenderer::CanvasViewportRenderer(CanvasViewport *viewport)
    : m_viewport(viewport)
{
    m_renderManager.setOutputQuality(OutputQuality(1));
    // Only this part of the setup happens here; initialize() waits for the first render(), which
    // runs with a current GL context.
    m_renderManager.create(false);
}

CanvasViewportRenderer::~CanvasViewportRenderer()
{
    if (m_initialised) {
        m_initialised = false;
        if (QOpenGLContext *context = QOpenGLContext::currentContext()) {
            QOpenGLFunctions *gl = context->functions();
            GLint bound = 0;
            gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
            // The manager releases its resources with no framebuffer of ours or Qt's bound, and
            // the earlier binding is put back afterwards, since the context is shared with the
            // scene graph.
            gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
            m_renderManager.release();
            gl->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
        }
    }
    m_framebuffer.reset();
    OpenGL::Texture::releaseGpuMemory(m_reservedGpuBytes);
    m_reservedGpuBytes = 0;
}

// The returned framebuffer stays owned by the renderer and is valid until the next call or the
// renderer's end.
QOpenGLFramebufferObject *CanvasViewportRenderer::createFramebufferObject(const QSize &size)
{
    // The old framebuffer goes first, so the two never occupy GPU memory at the same time.
    m_framebuffer.reset();
    OpenGL::Texture::releaseGpuMemory(m_reservedGpuBytes);
    // Four bytes a pixel: 800 by 600 reserves 1,920,000. The sides are widened before multiplying,
    // since 40000 by 40000 would overflow 32 bits. The sum is kept so that exactly the same amount
    // is given back later.
    m_reservedGpuBytes = quint64(std::max(0, size.width())) * quint64(std::max(0, size.height())) * 4u;
    OpenGL::Texture::reserveGpuMemory(m_reservedGpuBytes);
    // GL may reuse the id of the deleted framebuffer for the new one, so an equal id does not
    // prove that the target is still the same.
    if (TextureToFboRenderPass *pass = m_renderManager.textureToFboRenderPass())
        pass->forgetOutput();
    m_framebuffer = std::make_unique<QOpenGLFramebufferObject>(size);
    return m_framebuffer.get();
}

// Works on m_viewport, not on the argument. A nested call returns at once, and render() also stays
// away until the flag is cleared at the end.
void CanvasViewportRenderer::synchronize(CanvasViewport *)
{
    if (m_synchronizing)
        return;
    const auto scope = timed(syncCounter());
    m_synchronizing = true;

    const float offSheetOpacity = m_viewport->editMode() ? 1.0f : m_viewport->offSheetOpacity();
    m_renderManager.setOffSheetOpacity(offSheetOpacity);

    QList<VariationSP> variations;
    Document *document = m_viewport->document();
    if (m_viewport->displayAllSheets() && document) {
        for (const SheetItemSP &sheet : document->sheets())
            variations.append(VariationSP(sheet->workingVariation()));
    } else if (SheetItem *sheet = m_viewport->currentSheet()) {
        variations.append(VariationSP(sheet->workingVariation()));
    }
    // Order counts: the lists A, B and B, A differ. The second test lets the first run through
    // even when the list is empty and so equals the initial one.
    const bool listChanged = variations != m_lastVariations || !m_synchronizedOnce;
    if (listChanged)
        m_renderManager.setVariations(variations);

    RenderedItem *single = m_viewport->singleItem();
    m_renderManager.setSingleItem(BaseItemSP(single));
    m_renderManager.setActiveProxy(m_viewport->activeProxy());
    const QRect viewport = m_viewport->viewportRect();
    m_renderManager.setViewport(viewport);
    m_renderManager.setTargetRect(QRectF(viewport));
    m_renderManager.setCamera(m_viewport->glCamera());
    m_renderManager.setProjection(m_viewport->projection());
    m_renderManager.setSampleSize(unsigned(std::max(1, m_viewport->sampleSize())));

    // Rebuilt from scratch each time, so an outline taken off the viewport disappears here too.
    m_renderManager.clearOutlines();
    const auto &outlines = m_viewport->outlines();
    for (auto it = outlines.constBegin(); it != outlines.constEnd(); ++it)
        m_renderManager.addOutline(it.key(), it.value());

    bool allChanged = false;
    // Called once and kept, because taking the changes also clears them; a second call would find
    // nothing.
    const QSet<SheetItem *> changed = m_viewport->takeChangedSheets(allChanged);
    // Every node depends on the camera and the settings; when none of them
    // moved, only the sheets whose content changed are walked again.
    const bool full = allChanged || listChanged || m_wasLoading || m_viewport->activeProxy() || m_lastHadProxy
                      || m_viewport->glCamera() != m_lastCamera || m_viewport->projection() != m_lastProjection
                      || viewport != m_lastViewport || m_viewport->sampleSize() != m_lastSampleSize
                      || offSheetOpacity != m_lastOffSheetOpacity || single != m_lastSingleItem;
    // A pan changes the camera alone: the picture drawn last can be moved.
    const bool cameraOnly = !allChanged && !listChanged && changed.isEmpty() && !m_wasLoading
                            && !m_viewport->activeProxy() && !m_lastHadProxy
                            && m_viewport->projection() == m_lastProjection && viewport == m_lastViewport
                            && m_viewport->sampleSize() == m_lastSampleSize && offSheetOpacity == m_lastOffSheetOpacity
                            && single == m_lastSingleItem;
    // Only ever set here and cleared by render(). If a content change and then a pan are
    // synchronised before the next drawing, the change is still remembered.
    if (!cameraOnly)
        m_contentChangePending = true;
    // The nodes stay for a pan; only their placement follows the camera.
    bool placed = false;
    // The two flags together mean that the camera moved and none of the other compared values did,
    // as each of those would have made cameraOnly false. If moveCamera() returns false, the full
    // walk below takes over.
    if (full && cameraOnly && m_synchronizedOnce)
        placed = m_renderManager.moveCamera();
    if (!placed && full)
        m_renderManager.synchronize();
    else if (!placed)
        m_renderManager.synchronizeSheets(changed);
    m_viewport->setLastSynchronizedSheets(m_renderManager.nodeSynchronizer().lastWalkedRoots());
    const Colors::ColorSpace colorSpace
        = Settings::InstancePtr() ? Settings::Instance().displayColorSpace() : Colors::sRGB;
    // Outlines and colour space need no new walk, only a new drawing.
    if (full || !changed.isEmpty() || outlines != m_lastOutlines || colorSpace != m_lastColorSpace)
        m_needsRender = true;
    m_lastOutlines = outlines;
    m_lastColorSpace = colorSpace;

    // Stored only now, since the comparisons above need the values of the previous
    // synchronisation.
    m_lastVariations = variations;
    m_lastCamera = m_viewport->glCamera();
    m_lastProjection = m_viewport->projection();
    m_lastViewport = viewport;
    m_lastSampleSize = m_viewport->sampleSize();
    m_lastOffSheetOpacity = offSheetOpacity;
    m_lastSingleItem = single;
    m_lastHadProxy = m_viewport->activeProxy() != nullptr;
    m_synchronizedOnce = true;

    // Makes the next synchronisation a full one, so nodes that finished loading in between are
    // picked up even if nothing else changed.
    m_wasLoading = m_renderManager.isAnyNodeBeingLoaded();
    if (m_wasLoading)
        m_viewport->loadingTimer()->start();
    else
        m_viewport->loadingTimer()->stop();
    m_synchronizing = false;
}

void CanvasViewportRenderer::render()
{
    if (m_synchronizing)
        return;
    // A new framebuffer has no picture yet.
    if (!m_needsRender && framebufferObject() && framebufferObject()->size() == m_drawnSize)
        return;
    const auto scope = timed(renderCounter());
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    // The caller's binding is the drawing target: it is remembered, passed on as the output and
    // bound again at the end.
    GLint bound = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!m_initialised) {
        RenderManager::resetGLState();
        m_renderManager.initialize();
        RenderManager::resetGLState();
        m_initialised = true;
    }
    // The scene graph uses the same context, so GL state is reset before drawing, to start from
    // known values, and again afterwards, to leave nothing behind for it.
    RenderManager::resetGLState();
    m_renderManager.setOutputFBO(unsigned(bound));
    m_renderManager.setOutputColorSpace(Settings::InstancePtr() ? Settings::Instance().displayColorSpace()
                                                                : Colors::sRGB);
    m_renderManager.setContentUnchanged(!m_contentChangePending);
    m_renderManager.render();
    m_contentChangePending = false;
    RenderManager::resetGLState();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    m_needsRender = false;
    // Without a framebuffer this is an invalid size, which no real framebuffer matches, so the
    // next one gets drawn.
    m_drawnSize = framebufferObject() ? framebufferObject()->size() : QSize();
    ++m_renderedFrames;
}

CanvasViewportNode::CanvasViewportNode(CanvasViewport *viewport)
    : m_renderer(std::make_unique<CanvasViewportRenderer>(viewport))
{
    // Without this flag Qt Quick would not call preprocess(), and no picture would be drawn.
    setFlag(QSGNode::UsePreprocess);
}

CanvasViewportNode::~CanvasViewportNode()
{
    // The renderer lets its GL resources go first, then the picture's wrapper.
    m_renderer.reset();
    m_texture.reset();
}

void CanvasViewportNode::synchronize(CanvasViewport *viewport)
{
    m_renderer->synchronize(viewport);
    QQuickWindow *window = viewport->window();
    // An empty item still gets a framebuffer of at least 1 by 1. Fractions are cut before scaling:
    // a width of 801.6 at a ratio of 1.25 becomes 801 and then, rounded, 1001 device pixels.
    QSize size(std::max(1, int(viewport->width())), std::max(1, int(viewport->height())));
    size *= window->effectiveDevicePixelRatio();
    QOpenGLFramebufferObject *framebuffer = m_renderer->framebufferObject();
    if (!framebuffer || framebuffer->size() != size) {
        framebuffer = m_renderer->createFramebufferObject(size);
        const GLuint id = framebuffer->texture();
        std::unique_ptr<QSGTexture> texture(window->createTextureFromNativeObject(
            QQuickWindow::NativeObjectTexture, &id, 0, framebuffer->size(), QQuickWindow::TextureHasAlphaChannel));
        // The node gets the new wrapper before the assignment below destroys the old one, so it
        // never points to a deleted texture.
        setTexture(texture.get());
        m_texture = std::move(texture);
    }
    // One texel to a device pixel: a layout gives the item fractions of a
    // pixel, and stretching the picture over them would resample every row
    // and column of it; the fraction left over shows what lies behind.
    const qreal ratio = window->effectiveDevicePixelRatio();
    // In the example of 1001 device pixels at 1.25 the rectangle is 800.8 wide, not 801.6.
    setRect(0, 0, framebuffer->width() / ratio, framebuffer->height() / ratio);
    // Placed on whole device pixels, each pixel's centre falls on a texel's
    // centre: nearest sampling reads that texel as linear sampling does,
    // with a quarter of the reads. Between pixels the picture is blended.
    const QTransform toScene = viewport->itemTransform(nullptr, nullptr);
    // An offset of 10.5 is whole at a ratio of 2, giving 21, but not at a ratio of 1.
    const auto whole = [ratio](qreal offset) { return std::floor(offset * ratio) == offset * ratio; };
    // The transform types are ordered by complexity, so this admits no transform or a plain shift
    // and rules out scaling and rotation.
    const bool onPixels = toScene.type() <= QTransform::TxTranslate && whole(toScene.dx()) && whole(toScene.dy());
    setFiltering(onPixels ? QSGTexture::Nearest : QSGTexture::Linear);
    // The renderer tells itself whether anything it draws changed; a render
    // loop that draws only changed scenes learns that this one may have.
    m_renderPending = true;
    markDirty(QSGNode::DirtyMaterial);
}

// Runs before Qt Quick draws the scene. Frames without a new synchronisation return early and show
// the existing picture again.
void CanvasViewportNode::preprocess()
{
    QOpenGLFramebufferObject *framebuffer = m_renderer->framebufferObject();
    if (!m_renderPending || !framebuffer)
        return;
    m_renderPending = false;
    // Has to come before render(), which takes whatever framebuffer is bound as its output.
    framebuffer->bind();
    QOpenGLContext::currentContext()->functions()->glViewport(0, 0, framebuffer->width(), framebuffer->height());
    m_renderer->render();
    framebuffer->bindDefault();
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
