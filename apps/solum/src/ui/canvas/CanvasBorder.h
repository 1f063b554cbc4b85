#pragma once

#include <QColor>
#include <QMatrix4x4>
#include <QQuickPaintedItem>
#include <QSize>

namespace Hueloom {
namespace Canvas {
namespace UI {

// The outline of one sheet, drawn on top of the canvas.
class CanvasBorder : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QSize borderSize READ borderSize WRITE setBorderSize NOTIFY borderSizeChanged)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth NOTIFY borderWidthChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(QMatrix4x4 transform READ transform WRITE setTransform NOTIFY transformChanged)

public:
    explicit CanvasBorder(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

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

private:
    QSize m_borderSize;
    double m_borderWidth = 1.0;
    QColor m_borderColor;
    QMatrix4x4 m_transform;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
