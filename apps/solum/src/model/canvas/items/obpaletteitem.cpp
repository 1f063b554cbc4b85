/*
 * Draws a colour palette as an item on the canvas: as rows, columns, a single swatch or a wheel,
 * with optional names, colour values and numbers. The item holds the settings and funnels their
 * change signals into two, and each state hears both and asks for a repaint. A state takes its
 * palette from its asset, falling back to the variation's selected palette when the item names
 * none. renderTexture picks one of three layouts, and these pass each swatch to the rectangle or
 * the pie painter, both of which sort their labels through assignSwatchNamesToGroups. The cached
 * optimal size is guarded by the state's mutex and goes stale with each repaint request.
 */
#include "model/canvas/items/obpaletteitem.h"

#include "base/Colors.h"
#include "base/Settings.h"
#include "model/base/ObjectMutex.h"
#include "model/base/Palette.h"
#include "model/base/Swatch.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/canvas/items/obdrawnfontsize.h"
#include "model/canvas/items/obtextitem.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obvariation.h"
#include "renderer/canvas/obtextengine.h"

#include <QCoreApplication>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace Hueloom {
namespace Canvas {

namespace {

// Lines centred in a rectangle, each through the text engine so that the
// painter's hinting applies; the line height is the metrics' height.
void drawCentredLines(QPainter &painter, const QRectF &rect, const QStringList &lines, const QFontMetrics &metrics)
{
    const double lineHeight = metrics.height();
    // The block of lines is centred as a whole, so too many lines spill equally over the top and
    // bottom. With a centre at 50 and two lines of 20, the first line starts at 30 and the second
    // at 50. The y passed on is the baseline, hence the added ascent.
    double top = rect.center().y() - lineHeight * lines.size() / 2.0;
    for (const QString &line : lines) {
        const double width = metrics.horizontalAdvance(line);
        TextEngine::drawText(painter, QPointF(rect.center().x() - width / 2.0, top + metrics.ascent()), line);
        top += lineHeight;
    }
}

// Only the vertical alignment flags count; the text is centred horizontally whatever is passed.
// Anything but top or bottom, such as Qt::AlignVCenter, falls back to the vertical centre.
void drawAlignedLine(QPainter &painter, const QRectF &rect, const QString &text, Qt::Alignment alignment,
                     const QFontMetrics &metrics)
{
    const double width = metrics.horizontalAdvance(text);
    const double x = rect.center().x() - width / 2.0;
    double top = rect.center().y() - metrics.height() / 2.0;
    if (alignment & Qt::AlignTop)
        top = rect.top();
    else if (alignment & Qt::AlignBottom)
        top = rect.bottom() - metrics.height();
    TextEngine::drawText(painter, QPointF(x, top + metrics.ascent()), text);
}

// Whole pixels only, and b must not be zero; drawAllSwatchesAsSquare returns early for an empty
// palette before it gets here.
int truncatedDivision(int a, int b)
{
    return a / b;
}

} // namespace

PaletteItem::PaletteItem(Document *document)
    : RenderedItem(Brookhold::ResourceFilter(Brookhold::ResourceType_Palette, true), document)
{
    makeConnections();
    setFontPointSize(12.f);
}

// The settings are copied under the other item's mutex, so the copy gets one consistent set even
// if a setter runs on another thread. Signal connections are not part of a copy and are made anew
// once the lock is released.
PaletteItem::PaletteItem(const PaletteItem &other, Document *document)
    : RenderedItem(other, document)
{
    {
        ObjectMutexLocker locker(other.mutex());
        m_font = other.m_font;
        m_colorFormat = other.m_colorFormat;
        m_drawMode = other.m_drawMode;
        m_layoutMode = other.m_layoutMode;
        m_namePlacement = other.m_namePlacement;
        m_swatchNamePlacement = other.m_swatchNamePlacement;
        m_colorPlacement = other.m_colorPlacement;
        m_idPlacement = other.m_idPlacement;
        m_spacing = other.m_spacing;
        m_radius = other.m_radius;
        m_swatchIndex = other.m_swatchIndex;
    }
    makeConnections();
}

PaletteItem::~PaletteItem() = default;

// Groups the property signals into textParametersChanged and renderParametersChanged, so that a
// state needs only two connections. A new property that affects the picture must be added to one
// of these lists, or changing it will not cause a repaint. The connections are direct, so the
// repaint request runs on the setter's thread before the emit returns.
void PaletteItem::makeConnections()
{
    for (auto signal : {&PaletteItem::colorFormatChanged, &PaletteItem::namePlacementChanged,
                        &PaletteItem::swatchNamePlacementChanged, &PaletteItem::colorPlacementChanged,
                        &PaletteItem::idPlacementChanged, &PaletteItem::fontSizeChanged,
                        &PaletteItem::fontFamilyChanged, &PaletteItem::hintingModeChanged})
        connect(this, signal, this, &PaletteItem::textParametersChanged, Qt::DirectConnection);
    for (auto signal : {&PaletteItem::drawModeChanged, &PaletteItem::layoutModeChanged, &PaletteItem::spacingChanged,
                        &PaletteItem::radiusChanged, &PaletteItem::swatchIndexChanged})
        connect(this, signal, this, &PaletteItem::renderParametersChanged, Qt::DirectConnection);
}

ObjectState *PaletteItem::createState(Variation *owningVariation)
{
    return new PaletteItemState(this, owningVariation);
}

// finalizeClone is virtual and needs the finished object, so it runs after the constructor and not
// from within it. The caller receives a raw pointer.
PaletteItem *PaletteItem::clone(Document *owningDocument, SheetItem *targetSheet) const
{
    auto *copy = new PaletteItem(*this, owningDocument);
    copy->finalizeClone(*this, targetSheet);
    return copy;
}

HUELOOM_ITEM_FONT_SETTERS(PaletteItem)

#define HUELOOM_PALETTE_PROPERTY(Type, getter, setter, member, signal, name)                                           \
    Type PaletteItem::getter() const                                                                                   \
    {                                                                                                                  \
        return lockedProperty(member);                                                                                 \
    }                                                                                                                  \
    void PaletteItem::setter(Type value)                                                                               \
    {                                                                                                                  \
        updateProperty(member, value, &PaletteItem::signal, QStringLiteral(name));                                     \
    }

HUELOOM_PALETTE_PROPERTY(PaletteItem::ColorFormat, colorFormat, setColorFormat, m_colorFormat, colorFormatChanged,
                         "colorFormat")
HUELOOM_PALETTE_PROPERTY(PaletteItem::DrawMode, drawMode, setDrawMode, m_drawMode, drawModeChanged, "drawMode")
HUELOOM_PALETTE_PROPERTY(PaletteItem::LayoutMode, layoutMode, setLayoutMode, m_layoutMode, layoutModeChanged,
                         "layoutMode")
HUELOOM_PALETTE_PROPERTY(PaletteItem::NamePlacementMode, namePlacement, setNamePlacement, m_namePlacement,
                         namePlacementChanged, "namePlacement")
HUELOOM_PALETTE_PROPERTY(PaletteItem::NamePlacementMode, swatchNamePlacement, setSwatchNamePlacement,
                         m_swatchNamePlacement, swatchNamePlacementChanged, "swatchNamePlacement")
HUELOOM_PALETTE_PROPERTY(PaletteItem::NamePlacementMode, colorPlacement, setColorPlacement, m_colorPlacement,
                         colorPlacementChanged, "colorPlacement")
HUELOOM_PALETTE_PROPERTY(PaletteItem::NamePlacementMode, idPlacement, setIdPlacement, m_idPlacement, idPlacementChanged,
                         "idPlacement")
HUELOOM_PALETTE_PROPERTY(int, spacing, setSpacing, m_spacing, spacingChanged, "spacing")
HUELOOM_PALETTE_PROPERTY(int, radius, setRadius, m_radius, radiusChanged, "radius")
HUELOOM_PALETTE_PROPERTY(int, swatchIndex, setSwatchIndex, m_swatchIndex, swatchIndexChanged, "swatchIndex")

#undef HUELOOM_PALETTE_PROPERTY

// ---------------------------------------------------------------------------

QString PaletteItemState::kInvalidString()
{
    return QCoreApplication::translate("Hueloom::Canvas::PaletteItemState", "[INVALID]");
}

// The order matters. The font colour is settled before anything listens, so its first value asks
// for no repaint. The connections exist before the variation's palette is applied, so a resulting
// asset change is heard. The last call watches the palette even if applying it changed nothing.
PaletteItemState::PaletteItemState(PaletteItem *item, Variation *variation)
    : RenderedCachedItemState(item, variation)
    , m_owningItem(item)
{
    colorChanged(RenderedItem::FontColor);
    makeConnections();
    onSelectedPaletteChangedPriv();
    watchShownPalette();
}

// Connections, the font colour and the watched palette are not taken over from the other state, so
// the same steps as for a new state run here against the new item and variation.
PaletteItemState::PaletteItemState(const PaletteItemState &other, PaletteItem *item, Variation *variation)
    : RenderedCachedItemState(other, item, variation)
    , m_owningItem(item)
{
    colorChanged(RenderedItem::FontColor);
    makeConnections();
    onSelectedPaletteChangedPriv();
    watchShownPalette();
}

PaletteItemState::~PaletteItemState() = default;

// Every connection is direct, so the slots run on the emitting thread; they guard the fields they
// share with the state's mutex. A missing item, variant or variation just leaves its signals
// unconnected.
void PaletteItemState::makeConnections()
{
    if (PaletteItem *item = m_owningItem.data()) {
        connect(item, &PaletteItem::textParametersChanged, this, &PaletteItemState::requestRepaint,
                Qt::DirectConnection);
        connect(item, &PaletteItem::renderParametersChanged, this, &PaletteItemState::requestRepaint,
                Qt::DirectConnection);
        connect(item, &RenderedItem::sizeChanged, this, &PaletteItemState::requestRepaint, Qt::DirectConnection);
        connect(item, &BaseItem::brookholdChanged, this, &PaletteItemState::onSelectedPaletteChangedPriv,
                Qt::DirectConnection);
    }
    connect(this, &PaletteItemState::effectiveFontColorChanged, this, &PaletteItemState::requestRepaint,
            Qt::DirectConnection);
    // Qt calls slots in the order they were connected, so the watch has moved to the new palette
    // before the repaint is requested.
    connect(this, &BaseItemState::assetChanged, this, &PaletteItemState::watchShownPalette, Qt::DirectConnection);
    connect(this, &BaseItemState::assetChanged, this, &PaletteItemState::requestRepaint, Qt::DirectConnection);
    connect(this, &Object::objectMoved, this, &PaletteItemState::requestRepaint, Qt::DirectConnection);
    connect(this, &Object::objectParentMoved, this, &PaletteItemState::requestRepaint, Qt::DirectConnection);
    if (Brookhold::Variant *variant = source())
        connect(variant, qOverload<Object *, const QString &>(&Object::objectChanged), this,
                &PaletteItemState::requestRepaint, Qt::DirectConnection);
    if (Variation *variation = owningVariation())
        connect(variation, &Variation::selectedPaletteChanged, this, &PaletteItemState::onSelectedPaletteChangedPriv,
                Qt::DirectConnection);
}

// Keeps exactly one connection to the swatchesChanged signal of the palette on show, moving it
// when the asset changes. Calling it again with the same palette does nothing, so repeated asset
// signals cannot stack up connections.
void PaletteItemState::watchShownPalette()
{
    const AssetSP current = asset();
    auto *palette = qobject_cast<Palette *>(current.data());
    ObjectMutexLocker locker(mutex());
    // Two null pointers also compare equal, for instance when the watched palette has gone and no
    // new one has come. The second test lets that case through while an old connection is still
    // held, so that it gets dropped.
    if (m_watchedPalette.data() == palette && (palette || !m_watchedPaletteConnection))
        return;
    disconnect(m_watchedPaletteConnection);
    m_watchedPalette = palette;
    m_watchedPaletteConnection = palette ? connect(palette, &Palette::swatchesChanged, this,
                                                   &PaletteItemState::requestRepaint, Qt::DirectConnection)
                                         : QMetaObject::Connection();
}

// If the owning object is not a PaletteItem, the cast gives null and the copy has no item. The
// drawing and size methods check for that and do nothing or return a minimal size.
ObjectState *PaletteItemState::clone(ObjectWithState *owningObject, Variation *owningVariation) const
{
    auto *copy = new PaletteItemState(*this, qobject_cast<PaletteItem *>(owningObject), owningVariation);
    copy->finalizeClone(*this);
    return copy;
}

PaletteItem *PaletteItemState::owningItem() const
{
    return m_owningItem.data();
}

bool PaletteItemState::isItemValid() const
{
    return qobject_cast<Palette *>(asset().data()) != nullptr;
}

QSize PaletteItemState::localTextureSize() const
{
    return size().toSize();
}

bool PaletteItemState::isPremultipliedByAlpha() const
{
    return true;
}

// A missing asset, or one that is not a palette, gives an empty list, which texture, renderTexture
// and optimalSize treat as nothing to show. The local pointer holds the asset while its swatches
// are read.
QList<Brookhold::ResourceHandle> PaletteItemState::swatches() const
{
    const AssetSP current = asset();
    auto *palette = qobject_cast<Palette *>(current.data());
    return palette ? palette->swatches() : QList<Brookhold::ResourceHandle>();
}

// The variation's palette is applied only while the item names no resource of its own, so an
// explicit choice is never overwritten. Because brookholdChanged also leads here, clearing the
// item's own resource brings the variation's palette back.
void PaletteItemState::onSelectedPaletteChangedPriv()
{
    PaletteItem *item = owningItem();
    Variation *variation = owningVariation();
    Brookhold::Variant *variant = source();
    if (!item || !variation || !variant || !item->brookhold().stringIdentifier().isEmpty())
        return;
    const Brookhold::ResourceHandle palette = variation->effectivePalette();
    variant->setBrookhold(palette);
    variant->setVariant(palette);
}

void PaletteItemState::colorChanged(uint assignmentPoint)
{
    if (assignmentPoint != RenderedItem::FontColor) {
        RenderedCachedItemState::colorChanged(assignmentPoint);
        return;
    }
    // The font colour is cached under the lock, and opaque black stands in when there is no
    // variation or item. An unchanged colour returns early, which saves a repaint.
    ObjectMutexLocker locker(mutex());
    Variation *variation = owningVariation();
    const QColor fallback(0, 0, 0, 255);
    const QColor color
        = variation && owningItem() ? variation->getEffectiveColor(owningItem(), assignmentPoint, fallback) : fallback;
    if (color == m_effectiveFontColor)
        return;
    m_effectiveFontColor = color;
    // Unlocked before the signal because its listeners run directly inside the emit, among them
    // requestRepaint, which takes the same mutex.
    locker.unlock();
    emit effectiveFontColorChanged();
    notifyPropertyChanged(QStringLiteral("_effectiveFontColor"));
}

// The position is ignored: wherever the item is hit, the answer is the swatch assigned to the font
// colour, not the palette swatch drawn there.
Swatch *PaletteItemState::getSwatchAtPosition(const QVector2D &)
{
    Variation *variation = owningVariation();
    const ColorAssignmentSP assignment = variation ? variation->colorAssignment() : ColorAssignmentSP();
    return assignment ? assignment->getObjectSwatchPtr(owningItem(), RenderedItem::FontColor) : nullptr;
}

// Marks the size stale before announcing it, so a listener that asks for optimalSize straight away
// gets a fresh value and not the cached one. The lock covers only the flag and is released before
// the signal goes out.
void PaletteItemState::requestRepaint()
{
    {
        ObjectMutexLocker locker(mutex());
        m_optimalSizeStale = true;
    }
    emit optimalSizeChanged();
    RenderedCachedItemState::requestRepaint();
}

OpenGL::Texture PaletteItemState::texture(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix, OutputQuality quality)
{
    if (swatches().isEmpty())
        return OpenGL::Texture();
    return RenderedCachedItemState::texture(matrix, textureMatrix, quality);
}

// An invalid colour is the sign for a swatch that cannot be resolved. Callers test for it: the
// rectangle painter draws a grey cross, the pie painter leaves the wedge out, and the value label
// reads as invalid.
QColor PaletteItemState::getSwatchDisplayColor(const Brookhold::ResourceHandle &handle) const
{
    const AssetSP asset = handle.finalAsset();
    auto *swatch = qobject_cast<Swatch *>(asset.data());
    return swatch ? swatch->color() : QColor();
}

// Both drawing and measuring use this font, which keeps optimalSize in step with what
// renderTexture paints. Without an item the size is 1, since Qt does not accept a pixel size of
// zero.
QFont PaletteItemState::itemFont() const
{
    PaletteItem *item = owningItem();
    QFont font(item ? item->fontFamily() : QString::fromLatin1(ItemFontFields::kDefaultFamily));
    font.setPixelSize(item ? drawnFontPixelSize(item->fontPixelSize()) : 1);
    return font;
}

QPen PaletteItemState::fontPen() const
{
    const QColor color = effectiveFontColor();
    return color.isValid() ? QPen(color) : QPen();
}

// Appends the text to the list its placement selects, shortened in the middle to fit maxWidth.
// With None the text is dropped, so it takes up no line in the layout either.
void PaletteItemState::assignTextToGroup(const QString &givenText, PaletteItem::NamePlacementMode givenPlacementMode,
                                         QStringList &aboveGroup, QStringList &insideGroup, QStringList &belowGroup,
                                         const QFontMetrics &givenFontMetrics, int maxWidth) const
{
    QStringList *group = nullptr;
    switch (givenPlacementMode) {
    case PaletteItem::Above:
        group = &aboveGroup;
        break;
    case PaletteItem::Inside:
        group = &insideGroup;
        break;
    case PaletteItem::Below:
        group = &belowGroup;
        break;
    case PaletteItem::None:
        return;
    }
    if (group)
        group->append(givenFontMetrics.elidedText(givenText, Qt::ElideMiddle, maxWidth));
}

// The order of the calls fixes the order of lines within a group: name, then colour value, then
// number. If all three are placed below, a swatch at index 0 gets its name, a value such as
// #ff8000 and finally 1, as numbers count from one.
void PaletteItemState::assignSwatchNamesToGroups(QStringList &aboveGroup, QStringList &insideGroup,
                                                 QStringList &belowGroup,
                                                 const Brookhold::ResourceHandle &givenSwatchHandle,
                                                 const QColor &givenColor, int givenSwatchIndex,
                                                 const QFontMetrics &givenFontMetrics, int maxWidth) const
{
    PaletteItem *item = owningItem();
    if (!item)
        return;
    QString name = Brookhold::getLeafResourceStringIdentifier(givenSwatchHandle.stringIdentifier());
    if (name.isEmpty())
        name = kInvalidString();
    assignTextToGroup(name, item->swatchNamePlacement(), aboveGroup, insideGroup, belowGroup, givenFontMetrics,
                      maxWidth);

    QString value = kInvalidString();
    if (givenColor.isValid()) {
        const Settings *settings = Settings::InstancePtr();
        // Only the label is converted to the display colour space, with sRGB used when there are
        // no settings. The swatch painters fill with the unconverted colour.
        const QColor shown = Colors::linearColorTo(settings ? settings->displayColorSpace() : Colors::sRGB, givenColor);
        if (item->colorFormat() == PaletteItem::RGB)
            value = QStringLiteral("R%1 G%2 B%3").arg(shown.red()).arg(shown.green()).arg(shown.blue());
        else
            value = shown.name();
    }
    assignTextToGroup(value, item->colorPlacement(), aboveGroup, insideGroup, belowGroup, givenFontMetrics, maxWidth);
    assignTextToGroup(QString::number(givenSwatchIndex + 1), item->idPlacement(), aboveGroup, insideGroup, belowGroup,
                      givenFontMetrics, maxWidth);
}

// Stacks the lines above, the swatch and the lines below as one column centred in the box. Lines
// placed inside are drawn over the swatch and add no height.
void PaletteItemState::drawSwatchRectangle(QPainter &painter, const QRectF &box, QRectF swatchRect, int,
                                           const QFontMetrics &metrics, const Brookhold::ResourceHandle &swatch,
                                           int index) const
{
    PaletteItem *item = owningItem();
    if (!item)
        return;
    const QColor color = getSwatchDisplayColor(swatch);
    QStringList above;
    QStringList inside;
    QStringList below;
    assignSwatchNamesToGroups(above, inside, below, swatch, color, index, metrics, int(box.width()));

    const double line = metrics.height();
    const double aboveHeight = above.size() * line;
    const double belowHeight = below.size() * line;
    const double column = aboveHeight + swatchRect.height() + belowHeight;
    swatchRect.moveTop(box.center().y() - column / 2.0 + aboveHeight);
    // A column that is too tall is made to fit by shrinking the swatch, not the text. In a box of
    // 100 by 100, a swatch of 100 with one line of 20 above makes a column of 120, so d is 10: the
    // top moves from 10 to 20 and the swatch becomes 80 by 80, leaving 0 to 20 for the text. An
    // excess below one pixel is ignored by the cast to int.
    if (column > box.height()) {
        const double d = double(int(column - box.height())) * 0.5;
        swatchRect.translate(d, d);
        swatchRect.setWidth(swatchRect.width() - 2.0 * d);
        swatchRect.setHeight(swatchRect.width());
    }
    // When the labels leave the swatch no room, nothing is drawn for it, the labels included.
    if (swatchRect.width() <= 0.0 || swatchRect.height() <= 0.0)
        return;
    const QRectF aboveRect(box.x(), swatchRect.y() - aboveHeight, box.width(), aboveHeight);
    const QRectF belowRect(box.x(), swatchRect.bottom(), box.width(), belowHeight);
    const QRectF insideRect(box.x(), swatchRect.y(), box.width(), swatchRect.height());

    painter.save();
    if (color.isValid()) {
        // Qt::RelativeSize reads the rounding as a percentage of half the side, so the radius is
        // held to 0 to 100; at 100 a square swatch becomes a circle.
        const double rounding = qBound(0, item->radius(), 100);
        painter.setPen(QPen(color));
        painter.setBrush(QBrush(color));
        painter.drawRoundedRect(swatchRect, rounding, rounding, Qt::RelativeSize);
    } else {
        // Marks an unresolved swatch with two crossed bars. The origin moves to the swatch's
        // centre and turns by 45 degrees, so both bars can be given as upright rectangles around
        // zero.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(Qt::gray));
        painter.translate(swatchRect.center());
        painter.rotate(45.0);
        const double w = swatchRect.width();
        const double h = swatchRect.height();
        painter.drawRect(QRectF(-0.45 * w, -0.05 * h, 0.9 * w, 0.1 * h));
        painter.drawRect(QRectF(-0.05 * h, -0.45 * w, 0.1 * h, 0.9 * w));
    }
    painter.restore();

    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(fontPen());
    if (!above.isEmpty())
        drawCentredLines(painter, aboveRect, above, metrics);
    if (!below.isEmpty())
        drawCentredLines(painter, belowRect, below, metrics);
    if (!inside.isEmpty())
        drawCentredLines(painter, insideRect, inside, metrics);
    painter.restore();
}

// Gives the point (a cos angle, b sin angle) on an ellipse centred on the origin, with positive
// angles running clockwise on screen as y grows downwards. For axes 100 and 50 and an angle of 45,
// t is 0.5, x is about 70.7 and y about 35.4. The angle must lie within -180 to 180.
void PaletteItemState::findLineEllipseIntersection(double givenAxisA, double givenAxisB, int givenAngle,
                                                   QPointF &outputPoint) const
{
    // Written as negated comparisons so that NaN is caught along with zero and negative axes. Such
    // an ellipse collapses to its centre.
    if (!(givenAxisA > 0.0) || !(givenAxisB > 0.0)) {
        outputPoint = QPointF(0.0, 0.0);
        return;
    }
    // The tangent has no finite value at a right angle, so the top and bottom points are given
    // directly.
    if (givenAngle == 90 || givenAngle == -90) {
        outputPoint = QPointF(0.0, givenAngle == 90 ? givenAxisB : -givenAxisB);
        return;
    }
    const double t = std::tan(qDegreesToRadians(double(givenAngle))) * givenAxisB / givenAxisA;
    double x = std::sqrt(givenAxisA * givenAxisA * givenAxisB * givenAxisB
                         / (givenAxisA * givenAxisA * t * t + givenAxisB * givenAxisB));
    double y = x * t;
    // The square root yields only the right half of the ellipse, so angles on the left are
    // mirrored through the centre. With the axes above, 135 first gives (70.7, -35.4) and then
    // (-70.7, 35.4).
    if (!(givenAngle > -90 && givenAngle < 90)) {
        x = -x;
        y = -y;
    }
    outputPoint = QPointF(x, y);
}

// Turns the corners about the origin, not about the rectangle's own centre, after cutting them to
// whole numbers. A rectangle at the origin of 20 by 10 turned by 90 degrees covers -10 to 0 across
// and 0 to 20 down.
QRectF PaletteItemState::findBBOfRotatedRect(const QRectF &givenRectangle, double givenAngle) const
{
    QTransform rotation;
    rotation.rotate(givenAngle);
    const QPointF corners[] = {
        QPointF(int(givenRectangle.left()), int(givenRectangle.top())),
        QPointF(int(givenRectangle.right()), int(givenRectangle.top())),
        QPointF(int(givenRectangle.right()), int(givenRectangle.bottom())),
        QPointF(int(givenRectangle.left()), int(givenRectangle.bottom())),
    };
    QPolygonF rotated;
    for (const QPointF &corner : corners)
        rotated << rotation.map(corner);
    return rotated.boundingRect();
}

// Paints one wedge of the wheel and its labels. Lines above go in a band outside the coloured
// ring, lines below in a band next to the hole, and lines inside halfway across the ring; the ring
// gets thinner to make room for the bands.
void PaletteItemState::drawSwatchPie(QPainter &painter, const QRectF &box, const QRectF &hole,
                                     const QFontMetrics &metrics, const Brookhold::ResourceHandle &swatch, int index,
                                     int start, int sweep, int gap) const
{
    const QColor color = getSwatchDisplayColor(swatch);
    if (!color.isValid() || box.width() <= 0.0 || box.height() <= 0.0)
        return;
    QStringList above;
    QStringList inside;
    QStringList below;
    assignSwatchNamesToGroups(above, inside, below, swatch, color, index, metrics, int(box.width()));

    // The middle of the wedge in whole degrees. The sign is flipped because Qt's pie angles run
    // counter-clockwise while the label points use y growing downwards, so a wedge centred at the
    // top comes out as -90.
    int middle = (-gap / 2 - sweep / 2 - start) / kAngleMultiplier;
    // Brings the angle into -180 to 180, the range that findLineEllipseIntersection and the upper
    // half test below rely on.
    while (middle > 180)
        middle -= 360;
    while (middle < -180)
        middle += 360;
    const QPointF centre(box.width() / 2.0, box.height() / 2.0);
    auto anchorOn = [&](double ax, double ay) {
        QPointF point;
        findLineEllipseIntersection(ax, ay, middle, point);
        return centre + point;
    };
    auto widest = [&metrics](const QStringList &lines) {
        int width = 0;
        for (const QString &line : lines)
            width = std::max(width, metrics.horizontalAdvance(line));
        return double(width);
    };

    QRectF outer = box;
    QRectF inner = hole;
    const double line = metrics.height();
    const double ratio = box.width() / box.height();

    // The band height is turned into a matching inset across by the box's proportions, so the
    // smaller ellipse keeps its shape. For a box of 200 by 100 and one line of 10, the insets are
    // 16 down and 32 across, which leaves 136 by 68.
    const double aboveH = 1.6 * above.size() * line;
    const double aboveJ = ratio * aboveH;
    const QPointF aboveAnchor = anchorOn(box.width() / 2.0 - aboveJ / 2.0, box.height() / 2.0 - aboveH / 2.0);
    outer.adjust(aboveJ, aboveH, -aboveJ, -aboveH);

    const double belowH = below.size() * line;
    const double belowJ = ratio * belowH;
    const QPointF belowAnchor = anchorOn(hole.width() / 2.0 + belowJ, hole.height() / 2.0 + belowH);
    inner.adjust(-1.5 * belowJ, -1.5 * belowH, 1.5 * belowJ, 1.5 * belowH);

    // A quarter of the summed widths is the mean of the two half widths. An outer width of 200 and
    // an inner width of 100 give 75, midway between 50 and 100.
    const QPointF insideAnchor
        = anchorOn((inner.width() + outer.width()) / 4.0, (inner.height() + outer.height()) / 4.0);

    painter.save();
    painter.setPen(QPen(color));
    painter.setBrush(QBrush(color));
    painter.drawPie(outer, start + gap / 2, sweep);
    const QPainter::CompositionMode mode = painter.compositionMode();
    // The hole is cut by clearing the pixels to transparent, so whatever lies behind the item
    // shows through. The colour of the brush has no effect in this mode.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.drawPie(inner, start + gap / 2, sweep);
    painter.setCompositionMode(mode);
    painter.restore();

    // Labels follow the ring but are turned by half a circle in the lower half, so that they do
    // not stand on their heads. At the top -90 and at the bottom 90 both give a rotation of 0.
    const bool upperHalf = middle >= -179 && middle <= -1;
    const double rotation = upperHalf ? middle + 90 : middle - 90;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(fontPen());
    const struct
    {
        QStringList lines;
        QPointF anchor;
    } groups[] = {{above, aboveAnchor}, {inside, insideAnchor}, {below, belowAnchor}};
    for (const auto &group : groups) {
        if (group.lines.isEmpty())
            continue;
        QStringList lines = group.lines;
        // In the lower half the top of the text points to the centre. Reversing the lines keeps
        // the first one outermost, as it is in the upper half.
        if (!upperHalf)
            std::reverse(lines.begin(), lines.end());
        const double h = lines.size() * line;
        const double w = widest(lines);
        const QTransform saved = painter.transform();
        painter.translate(group.anchor);
        painter.rotate(rotation);
        drawCentredLines(painter, QRectF(-w / 2.0, -h / 2.0, w, h), lines, metrics);
        painter.setTransform(saved);
    }
    painter.restore();
}

// Here the swatch index, counted from one, selects the swatch itself, and values below 1 show the
// first. An index past the end is not wrapped: an empty handle is drawn in its place, labelled
// with the requested number.
void PaletteItemState::drawSingleSwatch(const QRectF &rect, const QList<Brookhold::ResourceHandle> &swatches,
                                        const QFontMetrics &metrics, QPainter &painter) const
{
    PaletteItem *item = owningItem();
    if (!item || rect.width() <= 0.0 || rect.height() <= 0.0)
        return;
    const int shown = item->swatchIndex();
    const int index = shown >= 1 ? shown - 1 : 0;
    const Brookhold::ResourceHandle swatch
        = index >= 0 && index < swatches.size() ? swatches.at(index) : Brookhold::ResourceHandle();
    const double side = std::min(rect.width(), rect.height());
    QRectF square(0.0, 0.0, side, side);
    square.moveCenter(rect.center());
    drawSwatchRectangle(painter, rect, square, 0, metrics, swatch, index);
}

void PaletteItemState::drawAllSwatchesAsSquare(const QRectF &rect, const QList<Brookhold::ResourceHandle> &swatches,
                                               const QFontMetrics &metrics, QPainter &painter) const
{
    PaletteItem *item = owningItem();
    const int n = swatches.size();
    if (!item || n == 0)
        return;
    const bool horizontal = item->layoutMode() == PaletteItem::Horizontal;
    const int length = int(horizontal ? rect.width() : rect.height());
    if (length <= 0 || (horizontal ? rect.height() : rect.width()) <= 0.0)
        return;
    // The pixels left over by the division go to the first cells, one each, so the cells fill the
    // length exactly. A length of 100 with 3 swatches gives 34, 33 and 33.
    const int cell = truncatedDivision(length, n);
    const int extra = length % n;
    const double gap = n > 1 ? item->spacing() : 0;
    const int shown = item->swatchIndex();
    const int k = shown >= 1 ? shown - 1 : 0;
    double position = horizontal ? rect.x() : rect.y();
    for (int m = 0; m < n; ++m) {
        const int cellLength = cell + (m < extra ? 1 : 0);
        const QRectF cellRect = horizontal ? QRectF(position, rect.y(), cellLength, rect.height())
                                           : QRectF(rect.x(), position, rect.width(), cellLength);
        // Advanced before the size check below, so a cell too small to draw still takes up its
        // place.
        position += cellLength;
        const QRectF box = cellRect.adjusted(gap / 2.0, gap / 2.0, -gap / 2.0, -gap / 2.0);
        const double side = std::min(box.width(), box.height());
        if (side <= 0.0)
            continue;
        // The side across the layout is made a pixel longer in the cells that got no extra pixel.
        // In the example above, without spacing and with room to spare across, the swatches are
        // 34, 33 and 33 long and all 34 across.
        const double across = m < extra ? side : side + 1.0;
        QRectF swatchRect = horizontal ? QRectF(0.0, 0.0, side, across) : QRectF(0.0, 0.0, across, side);
        swatchRect.moveCenter(box.center());
        // The swatch index says in which cell the first swatch sits, and the rest follow around
        // it. With 5 swatches and an index of 3, k is 2, so cell 2 shows swatch 0 and cell 0 shows
        // swatch 3. The second modulo is needed because in C++ the remainder of a negative number
        // is negative.
        const int index = ((m - k) % n + n) % n;
        drawSwatchRectangle(painter, box, swatchRect, int(gap), metrics, swatches.at(index), index);
    }
}

// Lays the wheel out over the whole local texture size, not the area passed in. A lone swatch has
// no neighbour, so it gets no gap and closes the ring.
void PaletteItemState::drawAllSwatchesAsCircle(const QRectF &, const QList<Brookhold::ResourceHandle> &swatches,
                                               const QFontMetrics &metrics, QPainter &painter) const
{
    PaletteItem *item = owningItem();
    const int n = swatches.size();
    if (!item || n == 0)
        return;
    const QSize texSize = localTextureSize();
    const QRectF box(0.0, 0.0, texSize.width(), texSize.height());
    if (box.width() <= 0.0 || box.height() <= 0.0)
        return;
    const int gap = n != 1 ? kSpacingMultiplier * item->spacing() : 0;
    const int share = kPaletteAngle / n;
    int remainder = kPaletteAngle - share * n;
    const int s = item->swatchIndex();
    // QPainter counts pie angles in sixteenths of a degree counter-clockwise from the right, so
    // 1440 is the top. With a swatch index of 1 the first wedge is centred there, and each higher
    // index moves it one share clockwise. The last term allows for the wedges that are one unit
    // wider.
    int start = 1440 - (share - gap) / 2 - (s - 1) * share - gap / 2 - std::min(remainder, s - 1);
    // In the wheel the radius is the size of the hole as a percentage of the box: 40 leaves a hole
    // 40 percent as wide and high as the texture.
    const double scale = double(item->radius()) / 100.0;
    QRectF hole(0.0, 0.0, box.width() * scale, box.height() * scale);
    hole.moveCenter(box.center());
    for (int i = 0; i < n; ++i) {
        while (start > kPaletteAngle / 2)
            start -= kPaletteAngle;
        while (start < -kPaletteAngle / 2)
            start += kPaletteAngle;
        int sweep = share - gap;
        // What the division of the circle left over is handed out one unit at a time to the first
        // wedges, so the last one does not end short of the full turn.
        if (remainder > 0) {
            ++sweep;
            --remainder;
        }
        drawSwatchPie(painter, box, hole, metrics, swatches.at(i), i, start, sweep, gap);
        start -= sweep + gap;
    }
}

// Reserves a line for the palette's name, draws the swatches in the layout chosen and adds the
// name last, so that a name placed inside lies over them. The single swatch layout is tested
// first, which makes the draw mode irrelevant for it.
void PaletteItemState::renderTexture(QPainter &painter, const QSize &texSize, OutputQuality quality)
{
    PaletteItem *item = owningItem();
    const QList<Brookhold::ResourceHandle> list = swatches();
    if (!item || list.isEmpty() || texSize.width() <= 0 || texSize.height() <= 0)
        return;
    TextEngine::setupPainterForText(painter, quality, int(item->hintingMode()));
    const QFont font = itemFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int line = metrics.height();

    QRectF area(0.0, 0.0, texSize.width(), texSize.height());
    const PaletteItem::NamePlacementMode namePlacement = item->namePlacement();
    if (namePlacement == PaletteItem::Above) {
        // setTop keeps the bottom edge, so the area loses a line at the top. setHeight below keeps
        // the top edge and takes the line from the bottom.
        area.setTop(area.top() + line);
    } else if (namePlacement == PaletteItem::Below) {
        area.setHeight(area.height() - line);
    }

    if (item->layoutMode() == PaletteItem::SingleSwatch)
        drawSingleSwatch(area, list, metrics, painter);
    else if (item->drawMode() == PaletteItem::Circle)
        drawAllSwatchesAsCircle(area, list, metrics, painter);
    else
        drawAllSwatchesAsSquare(area, list, metrics, painter);

    if (namePlacement == PaletteItem::None)
        return;
    const AssetSP current = asset();
    Brookhold::Resource *owner = current ? current->owningResource() : nullptr;
    const QString name = owner ? owner->name() : QString();
    const QString elided = metrics.elidedText(name, Qt::ElideMiddle, texSize.width());
    painter.save();
    painter.setPen(fontPen());
    const QRectF whole(0.0, 0.0, texSize.width(), texSize.height());
    const Qt::Alignment alignment = namePlacement == PaletteItem::Above
                                        ? Qt::AlignTop
                                        : (namePlacement == PaletteItem::Below ? Qt::AlignBottom : Qt::AlignVCenter);
    drawAlignedLine(painter, whole, elided, alignment, metrics);
    painter.restore();
}

// Works out the size at which the labels fit without being shortened, and keeps it until
// requestRepaint marks it stale. The flag is cleared first, so the 1 by 1 result for a missing
// item or an empty palette is cached as well. That early return also protects the division by n
// further down.
QSize PaletteItemState::optimalSize() const
{
    ObjectMutexLocker locker(mutex());
    if (!m_optimalSizeStale)
        return m_cachedOptimalSize;
    m_optimalSizeStale = false;
    m_cachedOptimalSize = QSize(1, 1);
    PaletteItem *item = owningItem();
    const QList<Brookhold::ResourceHandle> list = swatches();
    const int n = list.size();
    if (!item || n == 0)
        return m_cachedOptimalSize;
    const QFontMetrics metrics(itemFont());
    const int line = metrics.height();
    int textWidth = 100;
    int aboveLines = 0;
    int insideLines = 0;
    int belowLines = 0;
    for (int i = 0; i < n; ++i) {
        QStringList above;
        QStringList inside;
        QStringList below;
        // The very large width keeps the texts from being shortened, so their full widths can be
        // measured.
        assignSwatchNamesToGroups(above, inside, below, list.at(i), getSwatchDisplayColor(list.at(i)), i, metrics,
                                  32767);
        for (const QStringList *group : {&above, &inside, &below}) {
            for (const QString &text : *group)
                textWidth = std::max(textWidth, metrics.horizontalAdvance(text));
        }
        // Placement is set for the whole item, so each swatch yields the same number of lines and
        // the counts of the last one hold for all.
        aboveLines = above.size();
        insideLines = inside.size();
        belowLines = below.size();
    }
    const int cell = item->spacing() + textWidth + 1;
    int nameWidth = 0;
    const PaletteItem::NamePlacementMode namePlacement = item->namePlacement();
    if (namePlacement != PaletteItem::None) {
        const AssetSP current = asset();
        Brookhold::Resource *owner = current ? current->owningResource() : nullptr;
        nameWidth = metrics.horizontalAdvance(owner ? owner->name() : QString());
    }
    QSize size(1, 1);
    switch (item->layoutMode()) {
    case PaletteItem::Horizontal: {
        // The swatches are taken to be square, as high as their share of the width. For 4 swatches
        // with a spacing of 10 and texts up to 100 wide, a cell is 111 and the width 444; with one
        // line of 15 below, the height is 126. A long palette name widens the row and so raises
        // the squares too.
        const int width = std::max(nameWidth, n * cell);
        int c = width / n;
        if (c < 1)
            c = 0;
        size = QSize(width, belowLines * line + std::max(c, insideLines * line) + aboveLines * line);
        break;
    }
    case PaletteItem::Vertical:
        size = QSize(std::max(cell, nameWidth),
                     n * (belowLines * line + std::max(cell > 0 ? cell : 0, insideLines * line) + aboveLines * line));
        break;
    case PaletteItem::SingleSwatch:
        break;
    }
    // A name above or below needs a line of its own, matching the one renderTexture takes off the
    // area. A name inside shares the swatches' space and only sets a minimum height.
    if (namePlacement == PaletteItem::Above || namePlacement == PaletteItem::Below)
        size.setHeight(size.height() + line);
    else if (namePlacement == PaletteItem::Inside)
        size.setHeight(std::max(size.height(), line));
    m_cachedOptimalSize = size;
    return m_cachedOptimalSize;
}

} // namespace Canvas
} // namespace Hueloom
