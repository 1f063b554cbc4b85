/*
 * Holds the size and look of a textured rectangle and passes changes on to its per-variation
 * states. Size is the one stored extent; width and height are read from it and written through
 * setSize(). A real change of size stores the value, recentres the pivot if that is wanted, tells
 * the states and then emits the signal, all under the object's lock. The lock is taken again by
 * the pivot step, so this relies on it being recursive.
 */
#include "model/canvas/items/obrendereditem.h"

#include "model/base/ObjectMutex.h"

#include <cmath>

namespace Hueloom {
namespace Canvas {

namespace {

// Relative like the float test used for cached matrices but far tighter, one part in 1e12 of the
// smaller magnitude. Zero equals only zero.
bool doublesFuzzyEqual(double a, double b)
{
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

} // namespace

bool RenderedItem::sizesFuzzyEqual(const QSizeF &a, const QSizeF &b)
{
    return doublesFuzzyEqual(a.width(), b.width()) && doublesFuzzyEqual(a.height(), b.height());
}

RenderedItem::RenderedItem(const Brookhold::ResourceFilter &filter, Document *document)
    : BaseItem(filter, document)
{
    registerDependentProperties();
}

RenderedItem::RenderedItem(const RenderedItem &other, Document *document)
    : BaseItem(other, document)
{
    // The source's lock keeps the copied fields consistent with each other while another thread
    // may be setting them.
    ObjectMutexLocker locker(other.mutex());
    m_size = other.m_size;
    m_fixPivotToCenter = other.m_fixPivotToCenter;
    m_blendMode = other.m_blendMode;
    m_fillMode = other.m_fillMode;
    m_alignMode = other.m_alignMode;
    m_displayMode = other.m_displayMode;
    m_opacity = other.m_opacity;
    // The source is not read past this point, so its lock is not held during registration.
    locker.unlock();
    registerDependentProperties();
}

RenderedItem::~RenderedItem() = default;

// Makes width and height depend on size. If size already has dependents, the two names are merged
// into that set so the earlier ones are kept; otherwise the shared table is used.
void RenderedItem::registerDependentProperties()
{
    static const QString size = QStringLiteral("size");
    QSet<QString> dependents = getDependentProperties(size);
    if (dependents.isEmpty()) {
        // One table for the many thousand items of a document.
        static const QMap<QString, QSet<QString>> table{
            {size, QSet<QString>{QStringLiteral("width"), QStringLiteral("height")}}};
        addDependentProperties(table);
        return;
    }
    dependents << QStringLiteral("width") << QStringLiteral("height");
    addDependentProperties(size, dependents);
}

// The base has no state of its own to offer, so a subclass that needs one overrides this.
ObjectState *RenderedItem::createState(Variation *)
{
    return nullptr;
}

QSizeF RenderedItem::size() const
{
    return lockedProperty(m_size);
}

float RenderedItem::width() const
{
    ObjectMutexLocker locker(mutex());
    return float(m_size.width());
}

float RenderedItem::height() const
{
    ObjectMutexLocker locker(mutex());
    return float(m_size.height());
}

void RenderedItem::setSize(const QSizeF &size)
{
    ObjectMutexLocker locker(mutex());
    // Stopping at an equal size also ends any loop in which a receiver writes the same size back.
    if (sizesFuzzyEqual(size, m_size))
        return;
    m_size = size;
    // Done before the notice and the signal, so that receivers already see the pivot that belongs
    // to the new size.
    if (m_fixPivotToCenter)
        movePivotToCenter();
    announceToStates(SizeNotice, nullptr);
    emit sizeChanged();
    notifyPropertyChanged(QStringLiteral("_size"));
}

void RenderedItem::setWidth(float width)
{
    setSize(QSizeF(width, height()));
}

void RenderedItem::setHeight(float height)
{
    setSize(QSizeF(width(), height));
}

bool RenderedItem::fixPivotToCenter() const
{
    return lockedProperty(m_fixPivotToCenter);
}

void RenderedItem::setFixPivotToCenter(bool fix)
{
    ObjectMutexLocker locker(mutex());
    if (m_fixPivotToCenter == fix)
        return;
    m_fixPivotToCenter = fix;
    // Switching on centres the pivot at once instead of waiting for the next resize; switching off
    // leaves it where it is.
    if (fix)
        movePivotToCenter();
    announceToStates(FixPivotToCenterNotice, nullptr);
    emit fixPivotToCenterChanged();
}

RenderedItem::BlendMode RenderedItem::blendMode() const
{
    return lockedProperty(m_blendMode);
}

void RenderedItem::setBlendMode(BlendMode mode)
{
    updateProperty(m_blendMode, mode, &RenderedItem::blendModeChanged, QStringLiteral("blendMode"));
}

RenderedItem::FillMode RenderedItem::fillMode() const
{
    return lockedProperty(m_fillMode);
}

void RenderedItem::setFillMode(FillMode mode)
{
    updateProperty(m_fillMode, mode, &RenderedItem::fillModeChanged, QStringLiteral("fillMode"));
}

RenderedItem::AlignMode RenderedItem::alignMode() const
{
    return lockedProperty(m_alignMode);
}

void RenderedItem::setAlignMode(AlignMode mode)
{
    updateProperty(m_alignMode, mode, &RenderedItem::alignModeChanged, QStringLiteral("alignMode"));
}

RenderedItem::DisplayMode RenderedItem::displayMode() const
{
    return lockedProperty(m_displayMode);
}

void RenderedItem::setDisplayMode(DisplayMode mode)
{
    updateProperty(m_displayMode, mode, &RenderedItem::displayModeChanged, QStringLiteral("displayMode"));
}

float RenderedItem::opacity() const
{
    return lockedProperty(m_opacity);
}

void RenderedItem::setOpacity(float opacity)
{
    // A NaN on either side always counts as a change.
    updateProperty(m_opacity, opacity, &RenderedItem::opacityChanged, QStringLiteral("opacity"));
}

// Puts the pivot at half the size, (100, 50) for an item of 200 by 100, while the item keeps its
// place in the world.
void RenderedItem::movePivotToCenter()
{
    ObjectMutexLocker locker(mutex());
    localTransform()->setPivotPreserveWorldPosition(
        QVector2D(float(m_size.width() * 0.5), float(m_size.height() * 0.5)));
}

} // namespace Canvas
} // namespace Hueloom
