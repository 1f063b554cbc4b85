/*
 * Gives one variation's view of a rendered item: its size, tint and texture, and the calculations
 * that fit and align a texture inside the item. The inline width and height helpers hold no
 * values; they read through the virtual size() and write through the virtual setSize(), so a
 * subclass that overrides that pair changes them all. The targetSize taken by the alignment calls
 * has the same type that calculateTargetSize() returns.
 */
#pragma once

#include "model/base/Swatch.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/oboutputquality.h"
#include "model/canvas/items/obrendereditem.h"
#include "renderer/opengl/Texture.h"

#include <QColor>
#include <QMatrix4x4>
#include <QSize>
#include <QSizeF>
#include <QVector2D>

namespace Hueloom {
namespace Canvas {

// The per-variation half of a rendered item. It keeps no size of its own:
// the size is the item's, shared by every variation.
class RenderedItemState : public BaseItemState
{
    Q_OBJECT
    Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(float width READ width WRITE setWidth NOTIFY sizeChanged)
    Q_PROPERTY(float height READ height WRITE setHeight NOTIFY sizeChanged)
    Q_PROPERTY(QSize optimalSize READ optimalSize NOTIFY optimalSizeChanged)
    Q_PROPERTY(QColor effectiveTintColor READ effectiveTintColor NOTIFY effectiveTintColorChanged)

public:
    RenderedItemState(RenderedItem *item, Variation *variation);
    RenderedItemState(const RenderedItemState &other, RenderedItem *item, Variation *variation);
    ~RenderedItemState() override;

    ObjectState *clone(ObjectWithState *owningObject, Variation *owningVariation) const override;
    RenderedItem *owningItem() const override;
    bool isItemValid() const override;
    QRectF localBoundingBox() override;

    virtual QSizeF size() const;
    virtual void setSize(const QSizeF &size);
    virtual QColor effectiveTintColor() const;
    // textureMatrix is a non-const reference, so the call can hand a matrix back beside the
    // returned texture. Pass a variable that may be overwritten.
    virtual OpenGL::Texture texture(const QMatrix4x4 &matrix, QMatrix4x4 &textureMatrix, OutputQuality quality);
    virtual QSize localTextureSize() const;
    virtual QSize optimalSize() const;
    virtual bool isSRGB() const;
    virtual bool isPremultipliedByAlpha() const;
    Q_INVOKABLE virtual Hueloom::Swatch *getSwatchAtPosition(const QVector2D &itemPos);

    // Not virtual: it forwards to the QSizeF overload. A subclass that overrides that overload
    // hides this one by name unless it adds a using declaration.
    void setSize(float width, float height) { setSize(QSizeF(width, height)); }
    float width() const { return float(size().width()); }
    float height() const { return float(size().height()); }
    // The other side is read back and written again unchanged: at 10 x 20, setWidth(30) gives 30 x
    // 20. It passes through float on the way, so it keeps float precision only.
    void setWidth(float width) { setSize(QSizeF(width, height())); }
    void setHeight(float height) { setSize(QSizeF(width(), height)); }

    // The enum types carry their full namespace because moc records parameter types as written
    // text, and calls through the meta-object match that text.
    Q_INVOKABLE QSizeF calculateTargetSize(Hueloom::Canvas::RenderedItem::FillMode fillMode,
                                           Hueloom::Canvas::RenderedItem::DisplayMode displayMode,
                                           const QSize &texSize) const;
    Q_INVOKABLE QSizeF calculateTargetSize(Hueloom::Canvas::RenderedItem::DisplayMode displayMode,
                                           const QSize &texSize) const;
    Q_INVOKABLE QVector2D calculateAlignmentShift(const QSizeF &targetSize,
                                                  Hueloom::Canvas::RenderedItem::AlignMode alignMode) const;
    Q_INVOKABLE QVector2D calculateAlignmentShift(const QSizeF &targetSize) const;
    Q_INVOKABLE QMatrix4x4 calculateAlignmentMatrix(const QSizeF &targetSize,
                                                    Hueloom::Canvas::RenderedItem::AlignMode alignMode) const;
    Q_INVOKABLE QMatrix4x4 calculateAlignmentMatrix(const QSizeF &targetSize) const;
    Q_INVOKABLE QMatrix4x4 calculateTextureFitMatrix(const QSize &texSize) const;
    Q_INVOKABLE QMatrix4x4 calculateTextureToItemMatrix(const QSize &texSize,
                                                        Hueloom::Canvas::RenderedItem::AlignMode alignMode) const;
    Q_INVOKABLE QMatrix4x4 calculateTextureToItemMatrix(const QSize &texSize) const;

public slots:
    virtual void movePivotToCenter();
    void adjustSizeToTexture();

signals:
    // Shared by size, width and height, so a binding on height is evaluated again even when only
    // the width changed.
    void sizeChanged();
    void optimalSizeChanged();
    void effectiveTintColorChanged();

protected:
    void colorChanged(uint assignmentPoint) override;
    void onItemNotice(int notice, Hueloom::Canvas::BaseItem *parent) override;
    void announceAssetDependents() override;
    // Keeps a fixed pivot centred, then emits sizeChanged.
    void announceSizeChanged();

private slots:
    void movePivotToCenterIfFixed();

private:
    RenderedItem::FillMode itemFillMode() const;
    RenderedItem::AlignMode itemAlignMode() const;

    QColor m_effectiveTintColor;
};

using RenderedItemStateSP = ObjectPointer<RenderedItemState>;

} // namespace Canvas
} // namespace Hueloom
