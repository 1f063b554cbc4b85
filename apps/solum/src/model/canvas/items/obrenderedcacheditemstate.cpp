/*
 * Serves the drawn picture of an item as a GL texture, drawing it only when no kept one fits. A
 * request to texture() takes the object's lock, turns the caller's matrix into one without
 * translation, and looks that up together with quality and identity. On a miss the subclass hooks
 * draw the entry, through a QPainter into an image or through GL into a framebuffer. A repaint
 * request empties the cache and announces the change, so the next request draws afresh. The list
 * of entries and the flag that marks a drawing in progress are shared by these steps and guarded
 * by the lock.
 */
#include "model/canvas/items/obrenderedcacheditemstate.h"

#include "base/PerfCounter.h"
#include "base/PerfCounterManager.h"
#include "base/PerfCounterTimedScope.h"
#include "model/base/ObjectMutex.h"
#include "renderer/opengl/FramebufferObject.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScopedValueRollback>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <cmath>

namespace Hueloom {
namespace Canvas {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Canvas.RenderedCachedItemState");
    return instance;
}

PerfCounter *findCounter(const char *id)
{
    PerfCounterManager *manager = PerfCounterManager::InstancePtr();
    return manager ? manager->findPerfCounter(QString::fromLatin1(id)) : nullptr;
}

PerfCounter *textureCounter()
{
    // The search runs once, on the first call, and its result is kept for the rest of the process,
    // null included.
    static PerfCounter *counter = findCounter("RenderedCachedItemTexture");
    return counter;
}

PerfCounter *redrawCounter()
{
    static PerfCounter *counter = findCounter("RenderedCachedItemRedraws");
    return counter;
}

// The tolerance is relative, one part in 100000 of the smaller magnitude: 2 and 2.00001 match (1
// <= 2), 2 and 2.0001 do not (10 > 2). Zero therefore matches only zero, and NaN matches nothing.
bool floatsFuzzyEqual(float a, float b)
{
    return std::abs(a - b) * 100000.f <= std::min(std::abs(a), std::abs(b));
}

bool matricesFuzzyEqual(const QMatrix4x4 &a, const QMatrix4x4 &b)
{
    const float *left = a.constData();
    const float *right = b.constData();
    for (int i = 0; i < 16; ++i) {
        if (!floatsFuzzyEqual(left[i], right[i]))
            return false;
    }
    return true;
}

} // namespace

RenderedCachedItemState::RenderedCachedItemState(RenderedItem *item, Variation *variation)
    : RenderedItemState(item, variation)
{
}

RenderedCachedItemState::RenderedCachedItemState(const RenderedCachedItemState &other, RenderedItem *item,
                                                 Variation *variation)
    : RenderedItemState(other, item, variation)
{
}

RenderedCachedItemState::~RenderedCachedItemState()
{
    clearCache();
}

ObjectState *RenderedCachedItemState::clone(ObjectWithState *, Variation *) const
{
    return nullptr;
}

// Apart from the destructor, callers hold the object's lock.
void RenderedCachedItemState::clearCache()
{
    // Only textures need a context to go: most states never drew (every
    // variation an export tries), and entering one costs a switch there and
    // back.
    if (m_cache.isEmpty())
        return;
    OpenGL::ScopedGLContext context;
    m_cache.clear();
}

// Unlike requestRepaint(), this announces nothing; the next texture() call simply draws again.
void RenderedCachedItemState::releaseCachedContent()
{
    ObjectMutexLocker locker(mutex());
    clearCache();
}

void RenderedCachedItemState::requestRepaint()
{
    ObjectMutexLocker locker(mutex());
    // While texture() draws it holds a reference into the cache, so clearing here would pull the
    // entry from under it. With an empty cache there is no kept picture to outdate, so several
    // requests between two draws announce one change.
    if (m_rendering || m_cache.isEmpty())
        return;
    clearCache();
    notifyTextureChanged();
}

int RenderedCachedItemState::cachedTextureCount() const
{
    ObjectMutexLocker locker(mutex());
    return m_cache.size();
}

QList<RenderedCachedItemState::CachedTexture> RenderedCachedItemState::cachedTextures() const
{
    return lockedProperty(m_cache);
}

// Draws nothing by default, which leaves the transparent fill that texture() put into the image.
void RenderedCachedItemState::renderTexture(QPainter &, const QSize &, OutputQuality)
{
}

// Returning false makes texture() store an invalid texture, so the entry is drawn again at the
// next request rather than reused.
bool RenderedCachedItemState::renderTextureGL(OpenGL::FramebufferObject &, const QMatrix4x4 &, const QSize &,
                                              OutputQuality)
{
    return false;
}

bool RenderedCachedItemState::renderWithQPainter() const
{
    return true;
}

// Worked example: a 100 by 50 texture with a full matrix that scales by 2 gives a render size of
// 200 by 100, and the texture matrix comes out as the identity. With a rotation the unit square
// lands as a turned quad inside the larger upright box.
void RenderedCachedItemState::calculateRenderMatrix(const QSize &texSize, const QMatrix4x4 &fullMatrix,
                                                    QMatrix4x4 &renderMatrix, QSize &renderSize,
                                                    QMatrix4x4 &textureMatrix)
{
    renderMatrix = fullMatrix;
    const float m33 = renderMatrix(3, 3);
    // Dropping the translation lets an item that was only moved find its cached texture again.
    renderMatrix.setColumn(3, QVector4D(0.f, 0.f, 0.f, m33));
    const QRectF textureRect(0.0, 0.0, texSize.width(), texSize.height());
    QRectF bounds = renderMatrix.mapRect(textureRect);
    const double longer = std::max(bounds.width(), bounds.height());
    if (longer > kMaxTextureSide) {
        QMatrix4x4 scale;
        // One factor serves both axes, so the proportions stay: a box of 16384 by 4096 gets 0.5
        // and becomes 8192 by 2048.
        const float factor = float(kMaxTextureSide) / float(int(longer));
        scale.scale(factor, factor);
        renderMatrix = scale * renderMatrix;
        bounds = renderMatrix.mapRect(textureRect);
    }
    // Moves the box to start at the origin, or part of the picture would fall outside the image. A
    // quarter turn of 100 by 50 spans x from -50 to 0, so x is shifted by 50. The bounds are
    // measured after the division by w, hence the factor m33.
    renderMatrix(0, 3) = float(-m33 * bounds.x());
    renderMatrix(1, 3) = float(-m33 * bounds.y());
    // Rounded up so that a partly covered last column or row is kept: 100.2 becomes 101.
    renderSize = QSize(int(std::ceil(bounds.width())), int(std::ceil(bounds.height())));
    // Each call multiplies on the right, so a point meets these steps from last to first: unit
    // square to texture pixels with y flipped, then the render matrix, then back to a unit square
    // with y flipped again.
    textureMatrix.translate(0.f, 1.f, 0.f);
    textureMatrix.scale(1.f / float(renderSize.width()), -1.f / float(renderSize.height()), 1.f);
    textureMatrix *= renderMatrix;
    textureMatrix.scale(float(texSize.width()), -float(texSize.height()), 1.f);
    textureMatrix.translate(0.f, -1.f, 0.f);
}

// Returns the matching entry or a new one whose texture is still invalid, which is how texture()
// knows it must draw. The reference points into the list and holds only until the list changes
// next.
RenderedCachedItemState::CachedTexture &RenderedCachedItemState::getCachedTexture(const QMatrix4x4 &matrix,
                                                                                  OutputQuality quality)
{
    const std::uint64_t identity = renderIdentity();
    const QString itemName = owningItem() ? owningItem()->name() : QString();
    for (int i = 0; i < m_cache.size(); ++i) {
        const CachedTexture &entry = m_cache.at(i);
        // A picture drawn at quality 0 is not good enough for a request above it, while one drawn
        // at any other quality serves every request.
        if (entry.quality == 0 && quality != 0)
            continue;
        if (entry.identity != identity || !matricesFuzzyEqual(entry.matrix, matrix))
            continue;
        // The list is ordered by use, with the latest at the end, so the front entry is the one to
        // evict.
        if (i != m_cache.size() - 1)
            m_cache.move(i, m_cache.size() - 1);
        LOG4CPLUS_DEBUG(logger(), "Hueloom::Canvas::RenderedCachedItemState::getCachedTexture"
                                      << "() reuse:  " << itemName.toStdString() << " scale ( "
                                      << matrix.column(0).length() << ", " << matrix.column(1).length()
                                      << " ) cached items: " << m_cache.size());
        return m_cache.last();
    }
    // Makes room before appending, so the list never grows past kMaxCachedTextures. Eviction can
    // free a GL texture, which is why texture() enters a context before calling this.
    if (m_cache.size() > kMaxCachedTextures - 1)
        m_cache.removeFirst();
    CachedTexture entry;
    entry.matrix = matrix;
    entry.quality = quality;
    entry.identity = identity;
    m_cache.append(entry);
    LOG4CPLUS_DEBUG(logger(), "Hueloom::Canvas::RenderedCachedItemState::getCachedTexture"
                                  << "() redraw: " << itemName.toStdString() << " scale ( " << matrix.column(0).length()
                                  << ", " << matrix.column(1).length() << " ) cached items: " << m_cache.size());
    return m_cache.last();
}

// Returns an invalid texture for a nested call or when the local texture size is not positive;
// textureMatrix is left untouched in both cases.
OpenGL::Texture RenderedCachedItemState::texture(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix,
                                                 OutputQuality quality)
{
    PerfCounterTimedScope timed(textureCounter());
    ObjectMutexLocker locker(mutex());
    // Asked again while drawing on this thread (the lock is recursive): the
    // entry being drawn must not be redrawn or evicted under the outer call.
    if (m_rendering)
        return OpenGL::Texture();
    const QSize texSize = localTextureSize();
    if (texSize.width() <= 0 || texSize.height() <= 0)
        return OpenGL::Texture();
    // Read from right to left: texture pixels are first fitted to the item's size, then taken to
    // output pixels by the caller's matrix.
    const QMatrix4x4 full = matrix * calculateTextureFitMatrix(texSize);
    QMatrix4x4 renderMatrix;
    QSize renderSize;
    calculateRenderMatrix(texSize, full, renderMatrix, renderSize, textureMatrix);

    OpenGL::ScopedGLContext context;
    CachedTexture &entry = getCachedTexture(renderMatrix, quality);
    if (entry.texture.isValid())
        return entry.texture;

    if (renderWithQPainter()) {
        // Drawn with 16 bits a channel: the colours are linear, and 8 bits
        // of those would shift the darks of every swatch and text.
        entry.image = QImage(renderSize, QImage::Format_RGBA64_Premultiplied);
        // The image is null when its memory cannot be had. The entry stays in the cache without a
        // valid texture, so a later request tries again.
        if (entry.image.isNull()) {
            entry.texture = OpenGL::Texture();
            return entry.texture;
        }
        entry.image.fill(Qt::transparent);
        {
            // Restored, not cleared: a nested request for this state's texture
            // must not drop the outer drawing's repaint guard.
            QScopedValueRollback<bool> guard(m_rendering, true);
            // The painter lives in this inner block because it must have finished with the image
            // before the image is made into a texture.
            QPainter painter(&entry.image);
            painter.setTransform(renderMatrix.toTransform());
            renderTexture(painter, texSize, quality);
        }
        entry.texture = OpenGL::Texture(QStringLiteral("CachedItemImage"), entry.image, true, GL_RGBA16);
        if (PerfCounter *counter = redrawCounter())
            counter->addPartialSample(1.0);
        return entry.texture;
    }

    // Drawing may change the bound framebuffer, so the caller's binding is remembered and put back
    // afterwards.
    GLint previous = 0;
    QOpenGLContext *current = QOpenGLContext::currentContext();
    if (current)
        current->functions()->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    {
        OpenGL::FramebufferObject fbo(QStringLiteral("CachedItemFbo"), renderSize, GL_TEXTURE_2D);
        bool drawn = false;
        {
            QScopedValueRollback<bool> guard(m_rendering, true);
            drawn = renderTextureGL(fbo, renderMatrix, texSize, quality);
        }
        // The framebuffer's texture outlives the framebuffer object.
        entry.texture = drawn ? fbo.texture() : OpenGL::Texture();
        // Rebound while fbo still exists: deleting a framebuffer that is bound would reset the
        // binding to 0.
        if (current)
            current->functions()->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    }
    if (PerfCounter *counter = redrawCounter())
        counter->addPartialSample(1.0);
    return entry.texture;
}

} // namespace Canvas
} // namespace Hueloom
