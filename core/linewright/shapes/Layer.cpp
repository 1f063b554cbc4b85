/*
 * Implements layers: compound shapes that report themselves in hits, highlight in their own colour
 * and answer which children lie in a rectangle. The mapping functions work one shape or point at a
 * time, and the list versions call them for each entry, so a subclass changes both by overriding
 * the single form. In this class mapping leaves coordinates alone and ignores the anchor.
 */
#include "shapes/Layer.h"

#include "shapes/PathShape.h"
#include "shapes/Style.h"

#include <QPainter>

#include <atomic>

namespace Oberline {
namespace Linewright {

namespace {

// Atomic so that layers made on several threads each take a different count; it only goes up, even
// when layers are deleted.
std::atomic<unsigned> layersMade{0};

QColor nextLayerColor()
{
    // The count before the increment picks the colour: the first layer (0) is red, the sixth (5)
    // dark yellow, and the seventh (6 % 6 = 0) red again. Copying a layer copies its colour and
    // takes no step in the cycle.
    static const Qt::GlobalColor cycle[6] = {Qt::red, Qt::green, Qt::blue, Qt::darkCyan, Qt::magenta, Qt::darkYellow};
    return QColor(cycle[layersMade.fetch_add(1) % 6]);
}

} // namespace

Layer::Layer()
    : m_uiColor(nextLayerColor())
{
    setName(QStringLiteral("Layer"));
}

UniquePointer<Layer> Layer::create()
{
    return UniquePointer<Layer>(new Layer);
}

UniquePointer<Layer> Layer::clone() const
{
    return UniquePointer<Layer>(static_cast<Layer *>(virtualClone()));
}

Shape *Layer::virtualClone() const
{
    return new Layer(*this);
}

void Layer::highlight(QPainter &painter)
{
    // Pen and brush are set before the base call so that it starts out with the layer's colour.
    painter.setPen(m_uiColor);
    painter.setBrush(Qt::NoBrush);
    CompoundShape::highlight(painter);
}

bool Layer::hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info)
{
    if (!CompoundShape::hitTest(point, context, info))
        return false;
    info.layer = ShapeIP(this);
    return true;
}

QString Layer::typeName() const
{
    return QStringLiteral("Layer");
}

void Layer::paintShape(QPainter &painter, ShapeIP shape, const QPen &pen, const QBrush &brush) const
{
    if (!shape)
        return;
    // These are only the starting pen and brush: a shape whose paint() sets its own, as ImageShape
    // does, replaces them.
    painter.setPen(pen);
    painter.setBrush(brush);
    shape->paint(painter);
}

TPoint2D<float> Layer::getAnchorPos(ShapeIP) const
{
    return TPoint2D<float>::Zero;
}

IntrusivePointer<PathShape> Layer::mapToSingleSpace(ShapeIP shape, const TPoint2D<float> &) const
{
    if (!shape)
        return IntrusivePointer<PathShape>();
    // The result is empty for shapes without a path form, such as images. Otherwise the path gets
    // the parent of its source, so that it sits in the same place in the tree.
    IntrusivePointer<PathShape> p(shape->toPathShape());
    if (p)
        p->setParent(shape->parent());
    return p;
}

TPoint2D<float> Layer::mapToSingleSpace(const TPoint2D<float> &point, const TPoint2D<float> &) const
{
    return point;
}

IntrusivePointer<PathShape> Layer::mapFromSingleSpace(IntrusivePointer<PathShape> shape, const TPoint2D<float> &) const
{
    if (!shape)
        return shape;
    IntrusivePointer<PathShape> p(shape->toPathShape());
    if (p)
        p->setParent(shape->parent());
    return p;
}

TPoint2D<float> Layer::mapFromSingleSpace(const TPoint2D<float> &point, const TPoint2D<float> &) const
{
    return point;
}

QVector<ShapeIP> Layer::snappableShapes() const
{
    return shapes();
}

void Layer::paintShape(QPainter &painter, ShapeIP shape) const
{
    if (shape)
        paintShape(painter, shape, shape->style()->pen(), shape->style()->brush());
}

TPoint2D<float> Layer::getAnchorPos(const QVector<ShapeIP> &shapes) const
{
    // Only the first shape decides the anchor of a list; an empty list gives the zero point.
    return shapes.isEmpty() ? TPoint2D<float>::Zero : getAnchorPos(shapes.first());
}

QVector<IntrusivePointer<PathShape>> Layer::mapToSingleSpace(const QVector<ShapeIP> &shapes,
                                                             const TPoint2D<float> &anchor) const
{
    // Empty results are kept, so entry i of the result always belongs to entry i of the input.
    QVector<IntrusivePointer<PathShape>> result;
    for (const ShapeIP &s : shapes)
        result.append(mapToSingleSpace(s, anchor));
    return result;
}

QVector<IntrusivePointer<PathShape>> Layer::mapFromSingleSpace(const QVector<IntrusivePointer<PathShape>> &shapes,
                                                               const TPoint2D<float> &anchor) const
{
    QVector<IntrusivePointer<PathShape>> result;
    for (const IntrusivePointer<PathShape> &s : shapes)
        result.append(mapFromSingleSpace(s, anchor));
    return result;
}

QSet<ShapeIP> Layer::shapesInRect(const QRectF &rect) const
{
    // The whole box must fit: with a rectangle from 0 to 100, a child spanning 50 to 120 is left
    // out here but found by shapesIntersectingRect(). Qt matches no box of zero width or height in
    // either test.
    QSet<ShapeIP> result;
    for (const ShapeIP &s : shapes()) {
        if (s && rect.contains(s->boundingBox()))
            result.insert(s);
    }
    return result;
}

QSet<ShapeIP> Layer::shapesIntersectingRect(const QRectF &rect) const
{
    QSet<ShapeIP> result;
    for (const ShapeIP &s : shapes()) {
        if (s && rect.intersects(s->boundingBox()))
            result.insert(s);
    }
    return result;
}

} // namespace Linewright
} // namespace Oberline
