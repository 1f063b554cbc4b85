/*
 * Holds what a palette looks like on the canvas in one class and paints it in another. The item
 * keeps the layout, label and font settings and announces changes through signals; a state, built
 * for one item and one variation, reaches those settings through a weak pointer to its item.
 * Painting enters at renderTexture(), with helpers for a single swatch, a row or column of boxes,
 * or a ring of slices. The state also caches its optimal size and remembers which palette it is
 * listening to.
 */
#pragma once

#include "model/brookhold/ResourceHandle.h"
#include "model/canvas/items/obitemfontfields.h"
#include "model/canvas/items/obrenderedcacheditemstate.h"
#include "model/canvas/items/obrendereditem.h"

#include <QColor>
#include <QFontMetrics>
#include <QMetaObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>

namespace Hueloom {
namespace Canvas {

// The swatches of a palette as squares or a ring of slices, optionally
// labelled; without a palette of its own the item shows its variation's.
class PaletteItem : public RenderedItem
{
    Q_OBJECT
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(float fontPixelSize READ fontPixelSize WRITE setFontPixelSize NOTIFY fontSizeChanged)
    Q_PROPERTY(float fontPointSize READ fontPointSize WRITE setFontPointSize NOTIFY fontSizeChanged)
    Q_PROPERTY(Hueloom::Canvas::RenderedItem::HintingMode hintingMode READ hintingMode WRITE setHintingMode NOTIFY
                   hintingModeChanged)
    Q_PROPERTY(ColorFormat colorFormat READ colorFormat WRITE setColorFormat NOTIFY colorFormatChanged)
    Q_PROPERTY(DrawMode drawMode READ drawMode WRITE setDrawMode NOTIFY drawModeChanged)
    Q_PROPERTY(LayoutMode layoutMode READ layoutMode WRITE setLayoutMode NOTIFY layoutModeChanged)
    Q_PROPERTY(NamePlacementMode namePlacement READ namePlacement WRITE setNamePlacement NOTIFY namePlacementChanged)
    Q_PROPERTY(NamePlacementMode swatchNamePlacement READ swatchNamePlacement WRITE setSwatchNamePlacement NOTIFY
                   swatchNamePlacementChanged)
    Q_PROPERTY(
        NamePlacementMode colorPlacement READ colorPlacement WRITE setColorPlacement NOTIFY colorPlacementChanged)
    Q_PROPERTY(NamePlacementMode idPlacement READ idPlacement WRITE setIdPlacement NOTIFY idPlacementChanged)
    Q_PROPERTY(int spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(int radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(int swatchIndex READ swatchIndex WRITE setSwatchIndex NOTIFY swatchIndexChanged)

public:
    enum DrawMode
    {
        Square = 0,
        Circle = 1
    };
    Q_ENUM(DrawMode)

    enum LayoutMode
    {
        Horizontal = 0,
        Vertical = 1,
        SingleSwatch = 2
    };
    Q_ENUM(LayoutMode)

    enum NamePlacementMode
    {
        // One type serves four independent settings: name, swatch name, colour and id. Above,
        // Inside and Below match the three text lists the state fills for a swatch; None has no
        // list.
        None = 0,
        Above = 1,
        Inside = 2,
        Below = 3
    };
    Q_ENUM(NamePlacementMode)

    enum ColorFormat
    {
        Hex = 0,
        RGB = 1
    };
    Q_ENUM(ColorFormat)

    static constexpr ColorFormat kDefaultColorFormat = Hex;
    // These constants also initialise the members below, so a default is changed here and nowhere
    // else.
    static constexpr DrawMode kDefaultDrawMode = Square;
    static constexpr LayoutMode kDefaultLayoutMode = Horizontal;
    static constexpr NamePlacementMode kDefaultNamePlacementMode = None;
    static constexpr int kDefaultRadius = 0;
    static constexpr int kDefaultSpacing = 0;
    static constexpr int kDefaultSwatchIndex = 0;

    explicit PaletteItem(Document *document);
    ~PaletteItem() override;

    ObjectState *createState(Variation *owningVariation) override;
    // The return type is narrowed from the base class, so callers holding a PaletteItem need no
    // cast.
    PaletteItem *clone(Document *owningDocument, SheetItem *targetSheet) const override;

    QString fontFamily() const { return lockedProperty(m_font.family); }
    void setFontFamily(const QString &family);
    float fontPixelSize() const { return lockedProperty(m_font.pixelSize); }
    void setFontPixelSize(float size);
    // Only the pixel size is stored. Points are worked out on each call from the document's DPI,
    // so this value can differ after a DPI change although the stored size is the same.
    float fontPointSize() const { return ItemFontFields::pointsFromPixels(fontPixelSize(), documentDpi()); }
    // Converts and then takes the pixel setter's path, so both units share one stored value and
    // one signal, fontSizeChanged().
    void setFontPointSize(float size) { setFontPixelSize(ItemFontFields::pixelsFromPoints(size, documentDpi())); }
    HintingMode hintingMode() const { return lockedProperty(m_font.hintingMode); }
    void setHintingMode(HintingMode mode);
    ColorFormat colorFormat() const;
    void setColorFormat(ColorFormat format);
    DrawMode drawMode() const;
    void setDrawMode(DrawMode mode);
    LayoutMode layoutMode() const;
    void setLayoutMode(LayoutMode mode);
    NamePlacementMode namePlacement() const;
    void setNamePlacement(NamePlacementMode placement);
    NamePlacementMode swatchNamePlacement() const;
    void setSwatchNamePlacement(NamePlacementMode placement);
    NamePlacementMode colorPlacement() const;
    void setColorPlacement(NamePlacementMode placement);
    NamePlacementMode idPlacement() const;
    void setIdPlacement(NamePlacementMode placement);
    int spacing() const;
    void setSpacing(int spacing);
    int radius() const;
    void setRadius(int radius);
    int swatchIndex() const;
    void setSwatchIndex(int index);

signals:
    void fontFamilyChanged();
    void fontSizeChanged();
    void hintingModeChanged();
    void colorFormatChanged();
    void drawModeChanged();
    void layoutModeChanged();
    void namePlacementChanged();
    void swatchNamePlacementChanged();
    void colorPlacementChanged();
    void idPlacementChanged();
    void spacingChanged();
    void radiusChanged();
    void swatchIndexChanged();
    // Neither this signal nor the next is the NOTIFY of a property, so bindings do not react to
    // them; a setter still has to emit the signal of its own property.
    void textParametersChanged();
    void renderParametersChanged();

protected:
    // Protected, so outside code copies through clone(). The document is passed separately because
    // a copy may belong to another document than its source.
    PaletteItem(const PaletteItem &other, Document *document);

private:
    void makeConnections();
    int documentDpi() const { return ItemFontFields::documentDpi(owningDocument()); }

    ItemFontFields m_font;
    // A copying constructor that leaves out one of these members gives the copy the default below,
    // not the source's value, and the compiler accepts it. Any new setting must be added there
    // too.
    ColorFormat m_colorFormat = kDefaultColorFormat;
    DrawMode m_drawMode = kDefaultDrawMode;
    LayoutMode m_layoutMode = kDefaultLayoutMode;
    NamePlacementMode m_namePlacement = kDefaultNamePlacementMode;
    NamePlacementMode m_swatchNamePlacement = kDefaultNamePlacementMode;
    NamePlacementMode m_colorPlacement = kDefaultNamePlacementMode;
    NamePlacementMode m_idPlacement = kDefaultNamePlacementMode;
    int m_spacing = kDefaultSpacing;
    int m_radius = kDefaultRadius;
    int m_swatchIndex = kDefaultSwatchIndex;
};

class PaletteItemState : public RenderedCachedItemState
{
    Q_OBJECT
    Q_PROPERTY(QColor effectiveFontColor READ effectiveFontColor NOTIFY effectiveFontColorChanged)

public:
    static constexpr int kAngleMultiplier = 16;
    // A full circle in the sixteenths of a degree that QPainter uses for pies and arcs: 360 * 16.
    // Five equal slices take 1152 units each, or 72 degrees; seven take 822 in integer division,
    // which leaves 6 units over.
    static constexpr int kPaletteAngle = 5760;
    static constexpr int kSpacingMultiplier = 4;
    static QString kInvalidString();

    PaletteItemState(PaletteItem *item, Variation *variation);
    // The item and variation are given explicitly so that the copy is tied to its new owners and
    // not to those of the source.
    PaletteItemState(const PaletteItemState &other, PaletteItem *item, Variation *variation);
    ~PaletteItemState() override;

    ObjectState *clone(ObjectWithState *owningObject, Variation *owningVariation) const override;
    PaletteItem *owningItem() const override;
    bool isItemValid() const override;
    OpenGL::Texture texture(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix, OutputQuality quality) override;
    QSize localTextureSize() const override;
    QSize optimalSize() const override;
    bool isPremultipliedByAlpha() const override;
    Hueloom::Swatch *getSwatchAtPosition(const QVector2D &itemPos) override;
    void renderTexture(QPainter &painter, const QSize &texSize, OutputQuality quality) override;

    // Read-only as a property: the colour is derived by the state, and users learn of a new one
    // through effectiveFontColorChanged().
    QColor effectiveFontColor() const { return lockedProperty(m_effectiveFontColor); }
    // The swatches of the palette shown, in palette order; empty without one.
    QList<Brookhold::ResourceHandle> swatches() const;

signals:
    void effectiveFontColorChanged();

protected:
    void colorChanged(uint assignmentPoint) override;

protected slots:
    void requestRepaint() override;

private slots:
    void onSelectedPaletteChangedPriv();
    // Gathers the labels of one swatch. The three lists are passed by reference and carry the
    // result back, so texts with the same placement end up in the same list.
    void assignSwatchNamesToGroups(QStringList &aboveGroup, QStringList &insideGroup, QStringList &belowGroup,
                                   const Hueloom::Brookhold::ResourceHandle &givenSwatchHandle,
                                   const QColor &givenColor, int givenSwatchIndex, const QFontMetrics &givenFontMetrics,
                                   int maxWidth) const;
    // Handles one text and one placement, while the method above deals with a whole swatch.
    void assignTextToGroup(const QString &givenText, Hueloom::Canvas::PaletteItem::NamePlacementMode givenPlacementMode,
                           QStringList &aboveGroup, QStringList &insideGroup, QStringList &belowGroup,
                           const QFontMetrics &givenFontMetrics, int maxWidth) const;
    // The swatch rectangle is taken by value, so it can be shrunk or moved here without disturbing
    // the caller's layout.
    void drawSwatchRectangle(QPainter &painter, const QRectF &box, QRectF swatchRect, int spacing,
                             const QFontMetrics &metrics, const Hueloom::Brookhold::ResourceHandle &swatch,
                             int index) const;
    // Angles handed on to QPainter must be in sixteenths of a degree; they count from three
    // o'clock, and positive values run counter-clockwise.
    void drawSwatchPie(QPainter &painter, const QRectF &box, const QRectF &hole, const QFontMetrics &metrics,
                       const Hueloom::Brookhold::ResourceHandle &swatch, int index, int start, int sweep,
                       int gap) const;
    // On an ellipse the angle of a line is not the parameter of the point it hits. With half axes
    // 200 and 100, a line at 45 degrees meets the curve at about (89.4, 89.4), while (a cos t, b
    // sin t) gives (141.4, 70.7).
    void findLineEllipseIntersection(double givenAxisA, double givenAxisB, int givenAngle, QPointF &outputPoint) const;
    // The upright box around a turned rectangle: 100 by 20 turned by 30 degrees needs about 96.6
    // by 67.3, and turned by 90 degrees, 20 by 100.
    QRectF findBBOfRotatedRect(const QRectF &givenRectangle, double givenAngle) const;
    // Receives the whole list and no index, unlike the per-swatch helpers above.
    void drawSingleSwatch(const QRectF &rect, const QList<Hueloom::Brookhold::ResourceHandle> &swatches,
                          const QFontMetrics &metrics, QPainter &painter) const;
    void drawAllSwatchesAsSquare(const QRectF &rect, const QList<Hueloom::Brookhold::ResourceHandle> &swatches,
                                 const QFontMetrics &metrics, QPainter &painter) const;
    void drawAllSwatchesAsCircle(const QRectF &rect, const QList<Hueloom::Brookhold::ResourceHandle> &swatches,
                                 const QFontMetrics &metrics, QPainter &painter) const;
    QColor getSwatchDisplayColor(const Hueloom::Brookhold::ResourceHandle &handle) const;

private:
    void makeConnections();
    // Follows the swatches of the palette shown: a swatch taken out of it
    // (an undone addition among them) changes the picture.
    void watchShownPalette();
    QFont itemFont() const;
    QPen fontPen() const;

    // Not owning: a QPointer turns null when the item is destroyed, so test it before use.
    QPointer<PaletteItem> m_owningItem;
    // Tells which palette the connection below belongs to, without keeping that palette alive.
    QPointer<QObject> m_watchedPalette;
    // Kept so that exactly this connection can be cut when another palette is shown; otherwise the
    // former palette would go on triggering updates.
    QMetaObject::Connection m_watchedPaletteConnection;
    QColor m_effectiveFontColor;
    // Starts true so that the first size request does not take the placeholder below for a result.
    // Both members are mutable because optimalSize() is const.
    mutable bool m_optimalSizeStale = true;
    // Negative sides make this an invalid QSize, distinct from a real size of zero.
    mutable QSize m_cachedOptimalSize{-1, -1};
};

using PaletteItemSP = ObjectPointer<PaletteItem>;
using PaletteItemStateSP = ObjectPointer<PaletteItemState>;

} // namespace Canvas
} // namespace Hueloom

// Must stand at global scope with the fully qualified name, as the macro specialises a Qt
// template. It lets the pointer travel in a QVariant.
Q_DECLARE_METATYPE(Hueloom::Canvas::PaletteItemSP)
