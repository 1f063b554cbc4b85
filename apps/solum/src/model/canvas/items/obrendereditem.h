/*
 * Declares the item whose size, blending, fitting, alignment, cropping and opacity
 * RenderedItemState reads when it places a texture. Each property pairs a getter and setter with a
 * change signal, and the enums give the choices that the state's geometry methods branch on.
 */
#pragma once

#include "model/canvas/items/obbaseitem.h"

#include <QSizeF>

namespace Hueloom {
namespace Canvas {

// The base of items drawn as one textured rectangle. Size and the way the
// texture is blended, fitted, aligned, cropped and faded are shared by all
// variations.
class RenderedItem : public BaseItem
{
    Q_OBJECT
    Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(float width READ width WRITE setWidth NOTIFY sizeChanged)
    Q_PROPERTY(float height READ height WRITE setHeight NOTIFY sizeChanged)
    Q_PROPERTY(bool fixPivotToCenter READ fixPivotToCenter WRITE setFixPivotToCenter NOTIFY fixPivotToCenterChanged)
    Q_PROPERTY(BlendMode blendMode READ blendMode WRITE setBlendMode NOTIFY blendModeChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(AlignMode alignMode READ alignMode WRITE setAlignMode NOTIFY alignModeChanged)
    Q_PROPERTY(DisplayMode displayMode READ displayMode WRITE setDisplayMode NOTIFY displayModeChanged)
    Q_PROPERTY(float opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)

public:
    enum BlendMode
    {
        NoBlend = 0,
        BlendNormal = 1,
        BlendMultiply = 2,
        BlendAdd = 3
    };
    Q_ENUM(BlendMode)

    enum FillMode
    {
        // FillDistort takes the item's size as it is. FillFitAll keeps the texture's proportions
        // and stays within the item, FillFitHeight and FillFitWidth match one side and may
        // overflow the other, and FillFitNone keeps the texture's own pixel size.
        FillDistort = 0,
        FillFitAll = 1,
        FillFitHeight = 2,
        FillFitWidth = 3,
        FillFitNone = 4
    };
    Q_ENUM(FillMode)

    enum AlignMode
    {
        // Having no bit set, this gives no shift, the same result as left and top.
        AlignDistort = 0,
        AlignLeft = 1,
        AlignRight = 2,
        AlignHCenter = 4,
        AlignTop = 32,
        AlignBottom = 64,
        AlignVCenter = 128,
        // The masks split the value into its axes: 1 + 2 + 4 = 7 is horizontal and 32 + 64 + 128 =
        // 224 is vertical. One flag from each is combined, as in AlignCenter, 4 + 128 = 132.
        AlignH_Mask = 7,
        AlignV_Mask = 224,
        AlignCenter = 132
    };
    Q_ENUM(AlignMode)

    enum DisplayMode
    {
        // DisplayOverflow leaves the fitted size alone; DisplayCrop limits it to the item's size
        // on each axis.
        DisplayOverflow = 0,
        DisplayCrop = 1
    };
    Q_ENUM(DisplayMode)

    enum HintingMode
    {
        HintingModeNone = 0,
        HintingModeNative = 1,
        HintingModeSimple = 2,
        HintingModeImproved = 3
    };
    Q_ENUM(HintingMode)

    enum ColorAssignmentPoint
    {
        // This is the point RenderedItemState follows; its colorChanged() ignores the others.
        TintColor = 0,
        FontColor = 1,
        BorderColor = 2,
        BackColor = 3
    };
    Q_ENUM(ColorAssignmentPoint)

    RenderedItem(const Brookhold::ResourceFilter &filter, Document *document);
    RenderedItem(const RenderedItem &other, Document *document);
    ~RenderedItem() override;

    ObjectState *createState(Variation *owningVariation) override;

    QSizeF size() const;
    float width() const;
    float height() const;
    void setSize(const QSizeF &size);
    void setSize(float width, float height) { setSize(QSizeF(width, height)); }
    void setWidth(float width);
    void setHeight(float height);

    bool fixPivotToCenter() const;
    void setFixPivotToCenter(bool fix);
    BlendMode blendMode() const;
    void setBlendMode(BlendMode mode);
    FillMode fillMode() const;
    void setFillMode(FillMode mode);
    AlignMode alignMode() const;
    void setAlignMode(AlignMode mode);
    DisplayMode displayMode() const;
    void setDisplayMode(DisplayMode mode);
    float opacity() const;
    void setOpacity(float opacity);

    // Doubles a, b are equal when |a - b| * 1e12 <= min(|a|, |b|).
    static bool sizesFuzzyEqual(const QSizeF &a, const QSizeF &b);

public slots:
    // Centres the pivot whatever fixPivotToCenter says; the setters test that flag themselves.
    void movePivotToCenter();

signals:
    // Also the change signal of the width and height properties.
    void sizeChanged();
    void fixPivotToCenterChanged();
    void blendModeChanged();
    void fillModeChanged();
    void alignModeChanged();
    void displayModeChanged();
    void opacityChanged();

private:
    void registerDependentProperties();

    // The negative size stands until one is set, and RenderedItemState::size() reports the same
    // value when it has no item.
    QSizeF m_size{-1.0, -1.0};
    bool m_fixPivotToCenter = true;
    BlendMode m_blendMode = BlendNormal;
    FillMode m_fillMode = FillFitAll;
    AlignMode m_alignMode = AlignCenter;
    DisplayMode m_displayMode = DisplayOverflow;
    float m_opacity = 1.0f;
};

} // namespace Canvas
} // namespace Hueloom
