#include "ui/canvas/CanvasBorder.h"

#include <QPainter>
#include <QPen>
#include <QVector4D>

namespace Hueloom {
namespace Canvas {
namespace UI {

CanvasBorder::CanvasBorder(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void CanvasBorder::paint(QPainter *painter)
{
    const int w = m_borderSize.width();
    const int h = m_borderSize.height();
    if (w < 1 || h < 1)
        return;
    auto corner = [this](float x, float y) {
        const QVector4D mapped = m_transform * QVector4D(x, y, 0, 1);
        return QPointF(mapped.x(), mapped.y());
    };
    const QPointF c0 = corner(0, 0);
    const QPointF c1 = corner(float(w), 0);
    const QPointF c2 = corner(float(w), float(h));
    const QPointF c3 = corner(0, float(h));
    QPen pen = painter->pen();
    pen.setColor(m_borderColor);
    pen.setWidth(int(m_borderWidth));
    painter->setPen(pen);
    painter->drawLine(c0, c1);
    painter->drawLine(c1, c2);
    painter->drawLine(c2, c3);
    painter->drawLine(c3, c0);
}

void CanvasBorder::setBorderSize(const QSize &size)
{
    m_borderSize = size;
    emit borderSizeChanged();
    update();
}

void CanvasBorder::setBorderWidth(double width)
{
    m_borderWidth = width;
    emit borderWidthChanged();
    update();
}

void CanvasBorder::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    emit borderColorChanged();
    update();
}

void CanvasBorder::setTransform(const QMatrix4x4 &transform)
{
    m_transform = transform;
    emit transformChanged();
    update();
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
