/*
 * Implements a circle held as two points, its centre and a radius point, which also serve as its
 * two drag handles. Bounds, hit testing and painting are worked out on demand from the centre and
 * radius(), while the path form is built from the two points.
 */
#include "shapes/Circle.h"

#include "shapes/PathShape.h"

namespace Oberline {
namespace Linewright {

namespace {

using PF = TPoint2D<float>;

bool withinCircle(const PF &point, const PF &centre, double radius, double tolerance)
{
    // The interior counts as well as the edge: radius 10 with tolerance 2 accepts distances up to
    // and including 12.
    return (point - centre).length() <= radius + tolerance;
}

} // namespace

UniquePointer<Circle> Circle::create()
{
    return UniquePointer<Circle>(new Circle);
}

UniquePointer<Circle> Circle::create(const PF &centre, double radius)
{
    UniquePointer<Circle> c(new Circle);
    c->m_centre = centre;
    // The radius point starts directly to the right of the centre: centre (10, 20) and radius 5
    // give (15, 20).
    c->m_radiusPoint = PF(centre.x + float(radius), centre.y);
    return c;
}

UniquePointer<Circle> Circle::clone() const
{
    return UniquePointer<Circle>(static_cast<Circle *>(virtualClone()));
}

Shape *Circle::virtualClone() const
{
    return new Circle(*this);
}

QRectF Circle::boundingBox() const
{
    const double r = radius();
    return QRectF(m_centre.x - r, m_centre.y - r, 2 * r, 2 * r);
}

bool Circle::hitTest(const PF &point, const HitContext &context, HitInfo &info)
{
    if (!withinCircle(point, m_centre, radius(), context.tolerance))
        return false;
    recordBodyHit(this, info);
    return true;
}

void Circle::setHandlePos(int index, const PF &p)
{
    // Moving the centre leaves the radius point in place, so their distance changes: with the
    // radius point at (50, 0), moving the centre from (0, 0) to (20, 0) shortens it from 50 to 30.
    // An index other than 1 means the centre.
    if (index == 1)
        m_radiusPoint = p;
    else
        m_centre = p;
}

PF Circle::handlePos(int index) const
{
    return index == 1 ? m_radiusPoint : m_centre;
}

int Circle::numHandles() const
{
    return 2;
}

UniquePointer<PathShape> Circle::toPathShape() const
{
    IntrusivePointer<Path> path(Path::create());
    path->addCircle(m_centre, m_radiusPoint);
    path->setClosed(true, Path::KeepClosingCurve);
    return primitivePathShape(*this, path);
}

QPainterPath Circle::toPainterPath() const
{
    QPainterPath p;
    const double r = radius();
    p.addEllipse(QRectF(m_centre.x - r, m_centre.y - r, 2 * r, 2 * r));
    p.closeSubpath();
    return p;
}

QString Circle::typeName() const
{
    return QStringLiteral("Circle");
}

Oberline::Base::Hash Circle::hash() const
{
    Oberline::Base::Hash h = Shape::hash();
    // Both points are hashed, so circles that look alike but have radius points in different
    // directions feed different bytes.
    appendPoint(h, m_centre);
    appendPoint(h, m_radiusPoint);
    return h;
}

} // namespace Linewright
} // namespace Oberline
