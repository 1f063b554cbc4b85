/*
 * Keeps the playback settings of an image and, for each variation, the frame to draw and the
 * colours of its parts. ImageItem stores the settings and sends its states an animation notice
 * when one changes; ImageItemState then works out its frame index, timer and multi-part flag again
 * in onAssetChanged(). Drawing goes from texture() through currentFrame() to framesOf(), which
 * colours vector artwork from a cached map of swatch colours. A material change empties that map
 * through onMaterialsChanged(), and the next draw of the artwork builds it again.
 */
#include "model/canvas/items/obimageitem.h"

#include "model/base/VectorImage.h"

#include "base/PerfCounterManager.h"
#include "base/PerfCounterTimedScope.h"
#include "model/base/ObjectMutex.h"
#include "model/base/Texture.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obvariation.h"
#include "shapes/Shape.h"

#include <Hash.h>

#include <cmath>

namespace Hueloom {
namespace Canvas {

namespace {

PerfCounter *imageTextureCounter()
{
    // The lookup runs once, on the first call, and its result is kept for the process, null
    // included when there was no manager at that moment.
    static PerfCounter *counter
        = PerfCounterManager::InstancePtr()
              ? PerfCounterManager::Instance().findPerfCounter(QStringLiteral("ImageItemTexture"))
              : nullptr;
    return counter;
}

} // namespace

ImageItem::ImageItem(Document *document)
    : MultiPartItem(Brookhold::ResourceFilter(Brookhold::ResourceType_Image, true), document)
{
}

ImageItem::ImageItem(const ImageItem &other, Document *document)
    : MultiPartItem(other, document)
    , m_allowAnimation(other.allowAnimation())
    , m_framesPercent(other.framesPercent())
{
}


ImageItem::~ImageItem() = default;

ObjectState *ImageItem::createState(Variation *owningVariation)
{
    return new ImageItemState(this, owningVariation);
}

ImageItem *ImageItem::clone(Document *owningDocument, SheetItem *targetSheet) const
{
    auto *copy = new ImageItem(*this, owningDocument);
    // Comes after construction because it copies the colour swatches for the materials that the
    // copy constructor has cloned or shared.
    copy->finalizeClone(*this, targetSheet);
    return copy;
}

bool ImageItem::allowAnimation() const
{
    return lockedProperty(m_allowAnimation);
}

void ImageItem::setAllowAnimation(bool allow)
{
    // The states hear first, as they did through a connection of the item's own.
    setLockedProperty<ExactCompare, SignalsAt::AfterUnlock>(mutex(), m_allowAnimation, allow, [this] {
        announceToStates(AnimationNotice, nullptr);
        emit allowAnimationChanged();
        notifyBarePropertyChanged(QStringLiteral("allowAnimation"));
    });
}

float ImageItem::framesPercent() const
{
    return lockedProperty(m_framesPercent);
}

// The value is stored as given, also outside 0 to 1; ImageItemState::onAssetChanged() brings the
// resulting frame index into range.
void ImageItem::setFramesPercent(float percent)
{
    // A NaN never equals anything, so setting one always stores and emits.
    setLockedProperty<ExactCompare, SignalsAt::AfterUnlock>(mutex(), m_framesPercent, percent, [this] {
        announceToStates(AnimationNotice, nullptr);
        emit framesPercentChanged();
        notifyBarePropertyChanged(QStringLiteral("framesPercent"));
    });
}

ImageItemState::ImageItemState(ImageItem *item, Variation *variation)
    : MultiPartItemState(item, variation)
{
}

// Copies the colour cache but neither the frame index nor the timer: onAssetChanged() works these
// out for the new item and variation, once the lock on the source is released.
ImageItemState::ImageItemState(const ImageItemState &other, ImageItem *item, Variation *variation)
    : MultiPartItemState(other, item, variation)
{
    {
        ObjectMutexLocker locker(other.mutex());
        m_isMultipart = other.m_isMultipart;
        m_colorOverrides = other.m_colorOverrides;
        m_colorOverridesHash = other.m_colorOverridesHash;
    }
    onAssetChanged();
}

ImageItemState::~ImageItemState()
{
    // The timer is created without a parent, so no parent object deletes it.
    delete m_animationTimer;
}

void ImageItemState::onItemNotice(int notice, BaseItem *parent)
{
    if (notice == BaseItem::AnimationNotice)
        onAllowAnimationChanged();
    else
        MultiPartItemState::onItemNotice(notice, parent);
}

// isAnimated() is derived from the asset's frame count and not stored, so its change signal goes
// out with the other asset notices.
void ImageItemState::announceAssetDependents()
{
    MultiPartItemState::announceAssetDependents();
    emit isAnimatedChanged();
}

void ImageItemState::redrawForMaterials()
{
    onMaterialsChanged();
}

ObjectState *ImageItemState::clone(ObjectWithState *owningObject, Variation *owningVariation) const
{
    auto *copy = new ImageItemState(*this, qobject_cast<ImageItem *>(owningObject), owningVariation);
    copy->finalizeClone(*this);
    return copy;
}

ImageItem *ImageItemState::owningItem() const
{
    return static_cast<ImageItem *>(MultiPartItemState::owningItem());
}

QList<TextureFrameSP> ImageItemState::frames(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix) const
{
    return framesOf(asset(), matrix, textureMatrix);
}

QList<TextureFrameSP> ImageItemState::framesOf(const AssetSP &current, const QMatrix4x4 &matrix,
                                               QMatrix4x4 &textureMatrix) const
{
    // Vector artwork is drawn with each part in the colour of its swatch in
    // this state's variation; the overrides' hash keys its cached renders.
    if (auto *artwork = qobject_cast<VectorImage *>(current.data())) {
        // colorOverrides() may fill the cache and is not const, hence the cast.
        auto *self = const_cast<ImageItemState *>(this);
        const QMap<QString, QColor> overrides = self->colorOverrides();
        // Read after colorOverrides(), which computes the hash along with the map; read earlier,
        // it could still be the 0 left by a material change.
        const std::uint64_t overridesHash = colorOverridesHash();
        Oberline::Base::Hash hash;
        hash << std::uint32_t(overridesHash) << std::uint32_t(overridesHash >> 32);
        return artwork->frames(matrix, textureMatrix, hash, overrides);
    }
    if (auto *image = qobject_cast<Texture *>(current.data()))
        return image->frames(matrix, textureMatrix);
    return QList<TextureFrameSP>();
}

QList<TextureFrameSP> ImageItemState::frames() const
{
    QMatrix4x4 textureMatrix;
    return frames(QMatrix4x4(), textureMatrix);
}

TextureFrameSP ImageItemState::currentFrame(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix) const
{
    const QList<TextureFrameSP> list = frames(matrix, textureMatrix);
    if (list.isEmpty())
        return TextureFrameSP();
    ObjectMutexLocker locker(mutex());
    // The list was fetched before the lock was taken, so the index may stem from other frames; the
    // modulo keeps it inside the list, as index 5 with 3 frames gives 2.
    return list.at(m_currentFrameIdx % list.size());
}

TextureFrameSP ImageItemState::currentFrame() const
{
    QMatrix4x4 textureMatrix;
    return currentFrame(QMatrix4x4(), textureMatrix);
}

int ImageItemState::currentFrameIdx() const
{
    return lockedProperty(m_currentFrameIdx);
}

bool ImageItemState::isAnimated() const
{
    return frames().size() > 1;
}

bool ImageItemState::isMultipart() const
{
    return lockedProperty(m_isMultipart);
}

QMap<QString, QColor> ImageItemState::colorOverrides()
{
    ObjectMutexLocker locker(mutex());
    return updateColorOverrides();
}

std::uint64_t ImageItemState::colorOverridesHash() const
{
    return lockedProperty(m_colorOverridesHash);
}

// Builds the map when it is empty, which stands for not built, so a state without materials comes
// through here on each call and adds nothing. colorOverrides() calls this with the mutex already
// held, so the mutex has to allow a second lock by the same thread.
QMap<QString, QColor> &ImageItemState::updateColorOverrides()
{
    ObjectMutexLocker locker(mutex());
    if (!m_colorOverrides.isEmpty())
        return m_colorOverrides;
    const MaterialStateMap states = materialStates();
    if (states.isEmpty())
        return m_colorOverrides;
    Oberline::Base::Hash hash;
    // QMap iterates in key order, so equal part colours give an equal hash in whatever order they
    // were assigned. The part name goes in as well, so that two parts swapping colours counts as a
    // change.
    for (auto it = states.constBegin(); it != states.constEnd(); ++it) {
        const QColor color = it.value()->effectiveColor();
        for (const QChar unit : it.key())
            hash << std::uint32_t(unit.unicode());
        hash << float(color.redF()) << float(color.greenF()) << float(color.blueF()) << float(color.alphaF());
        m_colorOverrides.insert(it.key(), color);
    }
    m_colorOverridesHash = hash.value();
    return m_colorOverrides;
}

OpenGL::Texture ImageItemState::texture(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix, OutputQuality)
{
    PerfCounterTimedScope timed(imageTextureCounter());
    const QMatrix4x4 full = matrix * calculateTextureFitMatrix(optimalSize());
    const TextureFrameSP frame = currentFrame(full, textureMatrix);
    return frame ? frame->texture() : OpenGL::Texture();
}

QSize ImageItemState::optimalSize() const
{
    // Artwork knows its natural size without being drawn at it (up to 8192
    // squared pixels for a large declared size).
    const AssetSP current = asset();
    if (auto *artwork = qobject_cast<VectorImage *>(current.data())) {
        const QSize natural = artwork->naturalRenderSize();
        // QSize::isEmpty() holds as soon as one side is zero or less, so 0 by 40 also reports (-1,
        // -1), the value used here when no size is known.
        return natural.isEmpty() ? QSize(-1, -1) : natural;
    }
    const TextureFrameSP frame = currentFrame();
    if (!frame || frame->texture().isNull())
        return QSize(-1, -1);
    return frame->texture().size();
}

bool ImageItemState::isSRGB() const
{
    return true;
}

bool ImageItemState::isPremultipliedByAlpha() const
{
    return isMultipart();
}

// Works backwards from the drawing: the matrix that places the artwork in the item is inverted and
// takes the item point to artwork coordinates, rounded to whole units, so (12.6, 3.2) there looks
// up (13, 3). A matrix without an inverse gives no part.
QString ImageItemState::partIdAtPoint(const QVector2D &itemPos)
{
    // Raster images have no named parts.
    const AssetSP current = asset();
    auto *artwork = qobject_cast<VectorImage *>(current.data());
    if (!artwork || artwork->width() <= 0 || artwork->height() <= 0)
        return QString();
    ImageItem *item = owningItem();
    const RenderedItem::AlignMode align = item ? item->alignMode() : RenderedItem::AlignCenter;
    const QMatrix4x4 toItem = calculateTextureToItemMatrix(QSize(artwork->width(), artwork->height()), align);
    bool invertible = false;
    const QMatrix4x4 toArtwork = toItem.inverted(&invertible);
    if (!invertible)
        return QString();
    const QPoint point = toArtwork.map(itemPos.toPointF()).toPoint();
    return artwork->partIdAtPoint(point.x(), point.y());
}

bool ImageItemState::hasPartId(const QString &partId) const
{
    // The parts are the identified shapes of a vector image; a raster image
    // has none. Without an asset (a source not found yet) nothing can be told
    // and the assignment is kept for when it appears.
    if (partId.isEmpty())
        return false;
    const AssetSP current = asset();
    if (!current)
        return true;
    const auto *artwork = qobject_cast<const VectorImage *>(current.data());
    return artwork && artwork->findShapeById(partId);
}

// Restarts playback from the item's settings, also when only an animation setting changed. With
// fewer than two frames the index goes to 0 and no timer is left.
void ImageItemState::onAssetChanged()
{
    ImageItem *item = owningItem();
    if (!item)
        return;
    ObjectMutexLocker locker(mutex());
    // Deleted before anything is worked out, so that a pending timeout cannot advance the new
    // frames.
    delete m_animationTimer;
    m_animationTimer = nullptr;
    const int previous = m_currentFrameIdx;
    // Looked up once: every state of a document being opened comes here.
    const AssetSP current = asset();
    // Artwork is one frame: drawing it at its natural size only to count its
    // frames would cost up to 8192 squared pixels.
    const bool artwork = qobject_cast<VectorImage *>(current.data()) != nullptr;
    QMatrix4x4 textureMatrix;
    const QList<TextureFrameSP> list
        = artwork ? QList<TextureFrameSP>() : framesOf(current, QMatrix4x4(), textureMatrix);
    const int count = artwork ? 1 : list.size();
    if (count < 2) {
        m_currentFrameIdx = 0;
    } else {
        // With 8 frames, 0.5 gives index 4, while 1.0 gives 8 and is cut to 7. The inner minimum
        // bounds the float before the cast to int, which is undefined for values an int cannot
        // hold.
        const float position = std::floor(float(count) * item->framesPercent());
        // A negative or NaN fraction starts at the first frame.
        m_currentFrameIdx = position >= 0.f ? std::min(count - 1, int(std::min(position, float(count)))) : 0;
        Variation *variation = owningVariation();
        SheetItem *sheet = variation ? variation->owningSheet() : nullptr;
        // Only the sheet's working variation plays; states of the other variations stay on the
        // start frame.
        if (item->allowAnimation() && sheet && sheet->workingVariation() == variation) {
            m_animationTimer = new QTimer();
            // Single shot because frames can have different delays: nextFrame() starts it again
            // with the delay of the frame it moves to.
            m_animationTimer->setSingleShot(true);
            connect(m_animationTimer, &QTimer::timeout, this, &ImageItemState::nextFrame);
            m_animationTimer->start(list.first()->nextImageDelayMs());
        }
    }
    const bool wasMultipart = m_isMultipart;
    // Vector artwork is the only multi-part image kind.
    m_isMultipart = artwork;
    // Worked out under the lock but announced after it, so this method does not hold its lock
    // while receivers run.
    const bool frameChanged = m_currentFrameIdx != previous;
    locker.unlock();
    if (frameChanged)
        emit currentFrameIdxChanged();
    if (wasMultipart != m_isMultipart)
        emit isMultipartChanged();
}

// Moves one frame on and wraps, from index 3 of 4 to 0. If one frame or none is left, the timer is
// not started again and playback ends.
void ImageItemState::nextFrame()
{
    const QList<TextureFrameSP> list = frames();
    if (list.size() <= 1)
        return;
    {
        ObjectMutexLocker locker(mutex());
        m_currentFrameIdx = (m_currentFrameIdx + 1) % list.size();
        if (m_animationTimer)
            m_animationTimer->start(list.at(m_currentFrameIdx)->nextImageDelayMs());
    }
    emit currentFrameIdxChanged();
    notifyTextureChanged();
}

void ImageItemState::onAllowAnimationChanged()
{
    onAssetChanged();
    notifyTextureChanged();
}

// Map and hash are dropped together, since framesOf() passes both to the artwork and the hash has
// to describe the map. The empty map makes the next colorOverrides() build both again.
void ImageItemState::onMaterialsChanged()
{
    {
        ObjectMutexLocker locker(mutex());
        m_colorOverrides.clear();
        m_colorOverridesHash = 0;
    }
    notifyTextureChanged();
}

} // namespace Canvas
} // namespace Hueloom
