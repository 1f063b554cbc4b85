#pragma once

#include <QColor>
#include <QImage>
#include <QMatrix4x4>
#include <QQuickItem>
#include <QRect>
#include <QSize>
#include <QVector>

namespace Hueloom {
namespace Canvas {
namespace UI {

// The outline of one sheet, drawn on top of the canvas. It covers the whole
// canvas, but its picture is drawn only where the outline lies: the rest is
// clear, and blending it over the canvas at every frame costs a full pass.
class CanvasBorder : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QSize borderSize READ borderSize WRITE setBorderSize NOTIFY borderSizeChanged)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth NOTIFY borderWidthChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(QMatrix4x4 transform READ transform WRITE setTransform NOTIFY transformChanged)

public:
    explicit CanvasBorder(QQuickItem *parent = nullptr);

    void paint(QPainter *painter);
    // The tiles of a picture, `size` texels square, near which any texel is
    // not clear; a texel's neighbours count, as smooth drawing blends them.
    static QVector<QRect> drawnTiles(const QImage &picture, int size);

    QSize borderSize() const { return m_borderSize; }
    void setBorderSize(const QSize &size);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    QMatrix4x4 transform() const { return m_transform; }
    void setTransform(const QMatrix4x4 &transform);

signals:
    void borderSizeChanged();
    void borderWidthChanged();
    void borderColorChanged();
    void transformChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void changed();

    QSize m_borderSize;
    double m_borderWidth = 1.0;
    QColor m_borderColor;
    QMatrix4x4 m_transform;
    bool m_dirty = true;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
