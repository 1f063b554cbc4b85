#include "shapes/SmartGroup.h"

#include "shapes/Style.h"

#include <QPainter>

namespace Oberline {
namespace Linewright {

SmartGroup::SmartGroup(const SmartGroup &other)
    : GroupShape(other)
{
}

QVector<ShapeIP> SmartGroup::generateShapes(const QVector<ShapeIP> &) const
{
    return {};
}

bool SmartGroup::updateShapes() const
{
    const Oberline::Base::Hash h = hash();
    // The transform is not in the hash, yet the output carries it: a new
    // transform regenerates too.
    if (h.value() == m_lastHash.value() && transform() == m_generatedTransform)
        return false;
    m_lastHash = h;
    m_generatedTransform = transform();
    m_generated = generateShapes(shapes());
    for (const ShapeIP &s : m_generated) {
        if (s)
            s->transformShape(transform());
    }
    return true;
}

UniquePointer<Shape> SmartGroup::simplify() const
{
    updateShapes();
    return UniquePointer<Shape>(GroupShape::create(m_generated));
}

QVector<ShapeIP> SmartGroup::outputShapes()
{
    updateShapes();
    return m_generated;
}

void SmartGroup::paint(QPainter &painter)
{
    updateShapes();
    painter.save();
    const IntrusivePointer<Style> s = style();
    if (s->opacity() != 1.0f)
        painter.setOpacity(painter.opacity() * s->opacity());
    painter.setCompositionMode(s->compositionMode());
    const QVector<ShapeIP> generated = m_generated;
    for (const ShapeIP &g : generated) {
        if (g && g->isVisible())
            g->paint(painter);
    }
    painter.restore();
}

QRectF SmartGroup::boundingBox() const
{
    updateShapes();
    // The box of what is painted: the output already carries the group's
    // transform, so the box follows it (a parent does not map it again).
    QRectF r(0, 0, 0, 0);
    for (const ShapeIP &g : m_generated) {
        if (g)
            r = r | g->transform().mapRect(g->boundingBox());
    }
    return r;
}

bool SmartGroup::hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info)
{
    if (GroupShape::hitTest(point, context, info))
        return true;
    updateShapes();
    const QVector<ShapeIP> generated = m_generated;
    // The output already carries the group's transform: the point goes back to
    // the parent's coordinates, where the output is painted.
    const TPoint2D<float> inParent(transform().map(QPointF(point.x, point.y)));
    for (int i = generated.size() - 1; i >= 0; --i) {
        const ShapeIP &g = generated.at(i);
        if (!g)
            continue;
        if (g->isSelectable() && g->isVisible() && !info.resumeAfter) {
            const TPoint2D<float> local(g->inverseTransform().map(QPointF(inParent.x, inParent.y)));
            if (g->hitTest(local, context, info)) {
                info.shape = ShapeIP(this);
                info.group = ShapeIP(this);
                return true;
            }
        }
        if (info.resumeAfter == g)
            info.resumeAfter = ShapeIP();
    }
    return false;
}

QString SmartGroup::typeName() const
{
    return QStringLiteral("Clone Group");
}

} // namespace Linewright
} // namespace Oberline
