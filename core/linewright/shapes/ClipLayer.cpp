/*
 * Paints a layer's shapes through the islands of a clipper. paint draws the clipper first, then
 * sets each island's path as the clip and sends every visible shape through paintOnIsland, which
 * cuts shapes that cross islands at the seams. paintShape does the same for a single shape without
 * drawing the clipper. With no clipper both fall back to ordinary painting, and with a clipper
 * that has no island layer no shape is drawn.
 */
#include "shapes/ClipLayer.h"

#include <QPainter>

namespace Oberline {
namespace Linewright {

ClipLayer::ClipLayer(UVIslandClipper *clipper)
    : m_clipper(clipper)
{
}

ClipLayer::~ClipLayer() = default;

UniquePointer<ClipLayer> ClipLayer::create(UVIslandClipper *clipper)
{
    return UniquePointer<ClipLayer>(new ClipLayer(clipper));
}

UniquePointer<ClipLayer> ClipLayer::clone() const
{
    return UniquePointer<ClipLayer>(static_cast<ClipLayer *>(virtualClone()));
}

Shape *ClipLayer::virtualClone() const
{
    return new ClipLayer(*this);
}

void ClipLayer::setClipper(UVIslandClipper *clipper)
{
    if (clipper != m_clipper.data())
        m_clipper = IntrusivePointer<UVIslandClipper>(clipper);
}

ShapeIP ClipLayer::clippedShape(ShapeIP shape, bool asFill) const
{
    return m_clipper ? m_clipper->modifyShape(shape, asFill) : shape;
}

QVector<ShapeIP> ClipLayer::clippedShapes(bool asFill) const
{
    // Without a clipper the list is empty, whereas clippedShape hands the shape back unchanged.
    QVector<ShapeIP> out;
    if (!m_clipper)
        return out;
    for (const ShapeIP &s : shapes())
        out.append(clippedShape(s, asFill));
    return out;
}

QVector<ShapeIP> ClipLayer::snappableShapes() const
{
    QVector<ShapeIP> out = Layer::snappableShapes();
    if (isVisible() && m_clipper && m_clipper->layer())
        out += m_clipper->layer()->shapes();
    return out;
}

void ClipLayer::paintOnIsland(QPainter &painter, const ShapeIP &S, bool keepWholeFill) const
{
    // Both callers check m_clipper before coming here, and a new caller must do the same.
    if (!m_clipper->crossesIslands(S)) {
        S->paint(painter);
        return;
    }
    const ShapeIP split = m_clipper->splitShapeAtSeams(S, false);
    // The fill stays whole only if the caller asks for it and the split returned the very same
    // shape; otherwise it is clipped to the seams.
    const ShapeIP fill = keepWholeFill && split == S ? S : m_clipper->clipShapeToSeams(split);
    const IntrusivePointer<Style> style = S->style();
    // The split and clipped shapes share S's style: strip the pen for the
    // fill and the brush for the outline, and put both back afterwards.
    const QPen pen = style->storedPen();
    style->setPen(QPen(Qt::NoPen));
    // The fill goes first so that the outline lies on top of it. The pen has to be back before the
    // split shape is painted, or there would be no outline.
    fill->paint(painter);
    style->setPen(pen);
    const QBrush brush = style->storedBrush();
    style->setBrush(QBrush(Qt::NoBrush));
    split->paint(painter);
    style->setBrush(brush);
}

void ClipLayer::paint(QPainter &painter)
{
    if (!m_clipper) {
        Layer::paint(painter);
        return;
    }
    m_clipper->paint(painter);
    const IntrusivePointer<Layer> islands = m_clipper->layer();
    if (!islands)
        return;
    painter.save();
    for (const ShapeIP &island : islands->shapes()) {
        if (!island || !island->asPathShape())
            continue;
        // Replacing the clip matters: intersecting it with the previous island's clip would leave
        // only the area the two islands share.
        painter.setClipPath(island->asPathShape()->toPainterPath(), Qt::ReplaceClip);
        for (const ShapeIP &S : shapes()) {
            if (S && S->isVisible())
                paintOnIsland(painter, S, true);
        }
    }
    painter.restore();
}

void ClipLayer::paintShape(QPainter &painter, ShapeIP shape, const QPen &pen, const QBrush &brush) const
{
    if (!shape)
        return;
    // The shape is painted with its own style, so the pen and brush passed in have no effect.
    Q_UNUSED(pen)
    Q_UNUSED(brush)
    if (!m_clipper) {
        shape->paint(painter);
        return;
    }
    const IntrusivePointer<Layer> islands = m_clipper->layer();
    if (!islands)
        return;
    painter.save();
    for (const ShapeIP &island : islands->shapes()) {
        if (!island || !island->asPathShape())
            continue;
        painter.setClipPath(island->asPathShape()->toPainterPath(), Qt::ReplaceClip);
        paintOnIsland(painter, shape, false);
    }
    painter.restore();
}

bool ClipLayer::hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info)
{
    return Layer::hitTest(point, context, info);
}

QString ClipLayer::typeName() const
{
    return QStringLiteral("Clipping Layer");
}

} // namespace Linewright
} // namespace Oberline
