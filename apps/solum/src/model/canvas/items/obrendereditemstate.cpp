/*
 * Gives one variation's view of a rendered item: the tint comes from the variation, while size,
 * fill and alignment are read from the item on demand. Notices from the item end up as pivot moves
 * and signals here, and colour changes refresh a stored copy of the tint. The geometry methods
 * build on each other: the fill mode gives a target size, the target size gives an alignment
 * shift, and both give the matrix from texture pixels to item units. Subclasses supply the texture
 * and its preferred size, since the defaults are empty.
 */
#include "model/canvas/items/obrendereditemstate.h"

#include "model/base/ObjectMutex.h"
#include "model/canvas/obvariation.h"

namespace Hueloom {
namespace Canvas {

namespace {

// The tint a variation gives an item.
QColor tintIn(Variation *variation, RenderedItem *item)
{
    // White serves both as the result when the variation or item is absent and as the default
    // handed to the variation's lookup.
    const QColor white(255, 255, 255, 255);
    return variation && item ? variation->getEffectiveColor(item, RenderedItem::TintColor, white) : white;
}

} // namespace

// A state being made has no receivers yet: its first tint is taken in
// without an announcement (every state of a document being opened has one).
RenderedItemState::RenderedItemState(RenderedItem *item, Variation *variation)
    : BaseItemState(item, variation)
{
    m_effectiveTintColor = tintIn(owningVariation(), owningItem());
}

RenderedItemState::RenderedItemState(const RenderedItemState &other, RenderedItem *item, Variation *variation)
    : BaseItemState(other, item, variation)
{
    // The tint belongs to the new variation, not to the source state's.
    m_effectiveTintColor = tintIn(owningVariation(), owningItem());
}

RenderedItemState::~RenderedItemState() = default;

// Size and pivot notices are handled here in full; any other goes on to the base class.
void RenderedItemState::onItemNotice(int notice, BaseItem *parent)
{
    switch (notice) {
    case BaseItem::SizeNotice:
        announceSizeChanged();
        break;
    case BaseItem::FixPivotToCenterNotice:
        movePivotToCenterIfFixed();
        break;
    default:
        BaseItemState::onItemNotice(notice, parent);
    }
}

void RenderedItemState::announceAssetDependents()
{
    emit optimalSizeChanged();
}

void RenderedItemState::announceSizeChanged()
{
    // The pivot moves first, so that receivers of sizeChanged() find it already in place.
    movePivotToCenterIfFixed();
    emit sizeChanged();
}

ObjectState *RenderedItemState::clone(ObjectWithState *, Variation *) const
{
    return nullptr;
}

RenderedItem *RenderedItemState::owningItem() const
{
    // The cast holds because both constructors accept only a RenderedItem as owner.
    return static_cast<RenderedItem *>(BaseItemState::owningItem());
}

bool RenderedItemState::isItemValid() const
{
    Brookhold::Variant *variant = source();
    return variant && variant->isValid() && !variant->isBroken();
}

QSizeF RenderedItemState::size() const
{
    RenderedItem *item = owningItem();
    return item ? item->size() : QSizeF(-1.0, -1.0);
}

// The size belongs to the item, so setting it through one state changes it for every variation.
void RenderedItemState::setSize(const QSizeF &size)
{
    if (RenderedItem *item = owningItem())
        item->setSize(size);
}

QRectF RenderedItemState::localBoundingBox()
{
    const QSizeF current = size();
    // The extents pass through float, so the box carries float precision even though the size is
    // stored in doubles.
    return QRectF(0.0, 0.0, double(float(current.width())), double(float(current.height())));
}

QColor RenderedItemState::effectiveTintColor() const
{
    return lockedProperty(m_effectiveTintColor);
}

OpenGL::Texture RenderedItemState::texture(const QMatrix4x4 &, QMatrix4x4 &, OutputQuality)
{
    return OpenGL::Texture();
}

// With the default optimal size of -1 by -1, RenderedCachedItemState::texture() returns an invalid
// texture, so a drawing subclass has to override one of these two methods.
QSize RenderedItemState::localTextureSize() const
{
    return optimalSize();
}

QSize RenderedItemState::optimalSize() const
{
    return QSize(-1, -1);
}

bool RenderedItemState::isSRGB() const
{
    return false;
}

bool RenderedItemState::isPremultipliedByAlpha() const
{
    return false;
}

// The position is ignored because one tint covers the whole item. The result is null without a
// variation, an item or a colour assignment.
Swatch *RenderedItemState::getSwatchAtPosition(const QVector2D &)
{
    Variation *variation = owningVariation();
    RenderedItem *item = owningItem();
    if (!variation || !item)
        return nullptr;
    const ColorAssignmentSP assignment = variation->colorAssignment();
    return assignment ? assignment->getObjectSwatchPtr(item, RenderedItem::TintColor) : nullptr;
}

void RenderedItemState::colorChanged(uint assignmentPoint)
{
    if (assignmentPoint != RenderedItem::TintColor)
        return;
    ObjectMutexLocker locker(mutex());
    const QColor color = tintIn(owningVariation(), owningItem());
    // The stored tint is what makes this test possible: a change that resolves to the same colour
    // announces nothing.
    if (color == m_effectiveTintColor)
        return;
    m_effectiveTintColor = color;
    // Gives up this call's hold on the lock before the signal, so receivers do not run under it on
    // its account.
    locker.unlock();
    emit effectiveTintColorChanged();
    // Made once: every state made or read announces its first tint.
    static const QString bare = QStringLiteral("effectiveTintColor");
    notifyBarePropertyChanged(bare);
}

void RenderedItemState::movePivotToCenter()
{
    ObjectMutexLocker locker(mutex());
    const QSizeF current = size();
    localTransform()->setPivotPreserveWorldPosition(
        QVector2D(float(current.width()) * 0.5f, float(current.height()) * 0.5f));
}

void RenderedItemState::movePivotToCenterIfFixed()
{
    RenderedItem *item = owningItem();
    Variation *variation = owningVariation();
    if (!item || !variation || !item->fixPivotToCenter())
        return;
    // A state that is not the one its variation holds for this item must not move the pivot.
    if (variation->getStateFor(item, false).data() != this)
        return;
    movePivotToCenter();
}

void RenderedItemState::adjustSizeToTexture()
{
    setSize(QSizeF(optimalSize()));
}

RenderedItem::FillMode RenderedItemState::itemFillMode() const
{
    RenderedItem *item = owningItem();
    return item ? item->fillMode() : RenderedItem::FillFitAll;
}

RenderedItem::AlignMode RenderedItemState::itemAlignMode() const
{
    RenderedItem *item = owningItem();
    return item ? item->alignMode() : RenderedItem::AlignCenter;
}

// Gives the size the texture takes up in item units. The texture height must not be zero, as the
// aspect is divided by it. For an item of 200 by 100 under FillFitAll, a 400 by 100 texture
// (aspect 4) becomes 200 by 50 and a 100 by 100 texture (aspect 1) becomes 100 by 100.
QSizeF RenderedItemState::calculateTargetSize(RenderedItem::FillMode fillMode, RenderedItem::DisplayMode displayMode,
                                              const QSize &texSize) const
{
    const QSizeF itemSize = size();
    const double w = itemSize.width();
    const double h = itemSize.height();
    const float aspect = float(texSize.width()) / float(texSize.height());
    QSizeF result(-1.0, -1.0);
    switch (fillMode) {
    case RenderedItem::FillDistort:
        result = QSizeF(w, h);
        break;
    case RenderedItem::FillFitAll:
        // A texture relatively wider than the item is limited by the width, otherwise by the
        // height; choosing the other side would overflow.
        if (aspect >= float(w / double(float(h))))
            result = QSizeF(w, w / aspect);
        else
            result = QSizeF(aspect * h, h);
        break;
    case RenderedItem::FillFitHeight:
        result = QSizeF(aspect * h, h);
        break;
    case RenderedItem::FillFitWidth:
        result = QSizeF(w, w / aspect);
        break;
    case RenderedItem::FillFitNone:
        result = QSizeF(texSize.width(), texSize.height());
        break;
    }
    // A 300 by 100 target in an item of 200 by 100 is cut to 200 by 100. A side already smaller
    // than the item is not enlarged.
    if (displayMode == RenderedItem::DisplayCrop)
        result = QSizeF(std::min(result.width(), w), std::min(result.height(), h));
    return result;
}

QSizeF RenderedItemState::calculateTargetSize(RenderedItem::DisplayMode displayMode, const QSize &texSize) const
{
    return calculateTargetSize(itemFillMode(), displayMode, texSize);
}

// In an item 200 wide, a target 100 wide is shifted by 50 when centred and by 100 when
// right-aligned. A target 300 wide gets -50 when centred, so it sticks out equally on both sides.
QVector2D RenderedItemState::calculateAlignmentShift(const QSizeF &targetSize, RenderedItem::AlignMode alignMode) const
{
    const QSizeF itemSize = size();
    double x = 0.0;
    double y = 0.0;
    // The centre bit is tested first and wins if several horizontal bits are set; left needs no
    // branch because its shift is 0.
    if (alignMode & RenderedItem::AlignHCenter)
        x = (itemSize.width() - targetSize.width()) * 0.5;
    else if (alignMode & RenderedItem::AlignRight)
        x = itemSize.width() - targetSize.width();
    if (alignMode & RenderedItem::AlignVCenter)
        y = (itemSize.height() - targetSize.height()) * 0.5;
    else if (alignMode & RenderedItem::AlignBottom)
        y = itemSize.height() - targetSize.height();
    return QVector2D(float(x), float(y));
}

QVector2D RenderedItemState::calculateAlignmentShift(const QSizeF &targetSize) const
{
    return calculateAlignmentShift(targetSize, itemAlignMode());
}

QMatrix4x4 RenderedItemState::calculateAlignmentMatrix(const QSizeF &targetSize,
                                                       RenderedItem::AlignMode alignMode) const
{
    QMatrix4x4 matrix;
    matrix.translate(calculateAlignmentShift(targetSize, alignMode));
    return matrix;
}

QMatrix4x4 RenderedItemState::calculateAlignmentMatrix(const QSizeF &targetSize) const
{
    return calculateAlignmentMatrix(targetSize, itemAlignMode());
}

// Holds only the scale, without alignment, because the cached drawing drops translation anyway. A
// 100 by 50 texture in a 200 by 100 item under FillFitAll is scaled by 2 on both axes.
QMatrix4x4 RenderedItemState::calculateTextureFitMatrix(const QSize &texSize) const
{
    QMatrix4x4 matrix;
    // At equal sizes every fill mode would give a factor of 1, so returning the identity skips the
    // division and its rounding.
    if (RenderedItem::sizesFuzzyEqual(size(), QSizeF(texSize)))
        return matrix;
    // DisplayOverflow is passed whatever the item's display mode, since a cropped target would
    // squash the texture rather than cut it.
    const QSizeF target = calculateTargetSize(RenderedItem::DisplayOverflow, texSize);
    matrix.scale(float(target.width() / texSize.width()), float(target.height() / texSize.height()));
    return matrix;
}

QMatrix4x4 RenderedItemState::calculateTextureToItemMatrix(const QSize &texSize,
                                                           RenderedItem::AlignMode alignMode) const
{
    const QSizeF target = calculateTargetSize(RenderedItem::DisplayOverflow, texSize);
    QMatrix4x4 matrix;
    // The shift is composed before the scale, so a point is scaled first and the shift stays in
    // item units. A centred 50 by 50 texture in a 200 by 100 item under FillFitAll gets scale 2
    // and shift (50, 0), which takes texture pixel (50, 50) to (150, 100).
    matrix.translate(calculateAlignmentShift(target, alignMode));
    matrix.scale(float(target.width() / texSize.width()), float(target.height() / texSize.height()));
    return matrix;
}

QMatrix4x4 RenderedItemState::calculateTextureToItemMatrix(const QSize &texSize) const
{
    return calculateTextureToItemMatrix(texSize, itemAlignMode());
}

} // namespace Canvas
} // namespace Hueloom
