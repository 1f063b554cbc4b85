/*
 * Works out a regular polygon from its centre and one vertex, the point that handlePos(1) derives
 * from radius and rotation. Both outline methods start from that vertex, and dragging the handle
 * runs the same calculation backwards. The painter path stays in the polygon's own space, while
 * toPathShape() ends in primitivePathShape(), which applies the transform.
 */
#include "shapes/Polygon.h"

#include "shapes/PathShape.h"
#include "shapes/PointProperty.h"

#include <algorithm>
#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

using namespace Oberline::PropertyUI;
using PF = TPoint2D<float>;

const double kPi = 3.141592653589793;

// Sides beyond any sensible figure are clipped so an outline stays bounded.
const int kMaxSides = 100000;

} // namespace

UniquePointer<Polygon> Polygon::create()
{
    return UniquePointer<Polygon>(new Polygon);
}

UniquePointer<Polygon> Polygon::clone() const
{
    return UniquePointer<Polygon>(static_cast<Polygon *>(virtualClone()));
}

Shape *Polygon::virtualClone() const
{
    return new Polygon(*this);
}

PropertyList *Polygon::propertyList() const
{
    // Built once, on the first call, and then shared by all polygons; the accessors are bound to
    // the class, not to this instance.
    static PropertyList *const list = [this] {
        PropertyList *l = new PropertyList;
        l->setNextPropertyList(Shape::propertyList());
        l->add(makePointProperty<Polygon>("centre", "centre", &Polygon::centre, &Polygon::setCentre));
        l->add(makeValueProperty<float, Polygon>("radius", "radius", &Polygon::radius, &Polygon::setRadius))
            .withRange(0.0f, 1000.0f)
            .withDefaultValue(100.0f);
        l->add(makeValueProperty<float, Polygon>("angle", "angle", &Polygon::rotationDegrees,
                                                 &Polygon::setRotationDegrees))
            .withRange(0.0f, 360.0f);
        l->add(makeValueProperty<int, Polygon>("sides", "sides", &Polygon::sides, &Polygon::setSides))
            .withRange(3, 50)
            .withDefaultValue(5);
        return l;
    }();
    return list;
}

bool Polygon::hitTest(const PF &point, const HitContext &context, HitInfo &info)
{
    // Hits are tested against the circumscribed circle, widened by the tolerance. The negated
    // comparison also turns away a NaN distance.
    if (!((point - m_centre).length() <= m_radius + context.tolerance))
        return false;
    recordBodyHit(this, info);
    return true;
}

void Polygon::setHandlePos(int index, const PF &p)
{
    // Any index but 1 means the centre, as in handlePos(). Radius and rotation stay, so the vertex
    // moves along.
    if (index != 1) {
        m_centre = p;
        return;
    }
    const TPoint2D<double> d(double(p.x) - m_centre.x, double(p.y) - m_centre.y);
    // With the centre at (0, 0), a vertex dragged to (0, 50) gives radius 50 and rotation 90.
    m_radius = d.length();
    m_rotation = std::atan2(d.y, d.x) * 180.0 / kPi;
}

PF Polygon::handlePos(int index) const
{
    if (index != 1)
        return m_centre;
    const double a = m_rotation * kPi / 180.0;
    return PF(m_centre.x + m_radius * std::cos(a), m_centre.y + m_radius * std::sin(a));
}

int Polygon::numHandles() const
{
    return 2;
}

UniquePointer<PathShape> Polygon::toPathShape() const
{
    IntrusivePointer<Path> path(Path::create());
    path->addPolygon(m_centre, handlePos(1), std::min(m_sides, kMaxSides));
    path->setClosed(true, Path::KeepClosingCurve);
    return primitivePathShape(*this, path);
}

QPainterPath Polygon::toPainterPath() const
{
    QPainterPath p;
    const QPointF v = (handlePos(1) - m_centre).toPointF();
    // With zero or negative sides the loop doesn't run and the path stays empty.
    const int n = std::min(m_sides, kMaxSides);
    for (int i = 0; i < n; ++i) {
        // map() rotates first and translates second, which is why v is taken relative to the
        // centre. Five sides give steps of 72 degrees.
        const QTransform m = QTransform().translate(m_centre.x, m_centre.y).rotate(i * 360.0 / n);
        const QPointF q = m.map(v);
        if (p.elementCount() == 0)
            p.moveTo(q);
        else
            p.lineTo(q);
    }
    p.closeSubpath();
    return p;
}

QString Polygon::typeName() const
{
    return QStringLiteral("Polygon");
}

Oberline::Base::Hash Polygon::hash() const
{
    Oberline::Base::Hash h = Shape::hash();
    // Fields go in one by one with their byte sizes, so padding stays out of the hash; changing a
    // field's type means changing its size here.
    h.appendBytes(&m_centre.x, 4);
    h.appendBytes(&m_centre.y, 4);
    h.appendBytes(&m_radius, 8);
    h.appendBytes(&m_rotation, 8);
    h.appendBytes(&m_sides, 4);
    return h;
}

} // namespace Linewright
} // namespace Oberline
