/*
 * Derives a circle from three editable points and caches its centre and radius. The constructor
 * and the point and handle setters write the points and then call updateCircle, and bounds, hit
 * tests and outlines read only the cached values. Code that changes a point must therefore refresh
 * the cache before anything else looks at the shape. The path shape and the painter path both come
 * from outline, so they describe the same curve.
 */
#include "shapes/Circle3.h"

#include "geometry/LineGeometry.h"
#include "shapes/PathShape.h"
#include "shapes/PointProperty.h"

#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

using namespace Oberline::PropertyUI;
using PF = TPoint2D<float>;

bool withinCircle(const PF &point, const PF &centre, double radius, double tolerance)
{
    return (point - centre).length() <= radius + tolerance;
}

} // namespace

// The centre is where the perpendicular bisectors of p1-p2 and p2-p3 meet. For (100,100),
// (150,100) and (100,150) they pass through (125,100) and (125,125) and cross at (125,125), giving
// a radius of about 35.4. Parallel bisectors, from collinear or coinciding points, take the
// fallback, which ignores p2: (0,0), (10,0), (20,0) gives centre (10,0) and radius 10.
void circleThroughPoints(const PF &p1, const PF &p2, const PF &p3, PF &centre, double &radius)
{
    const PF m1 = (p1 + p2) / 2.0f;
    const PF m2 = (p2 + p3) / 2.0f;
    const PF a = normalTo(PF(p2 - p1));
    const PF b = normalTo(PF(p3 - p2));
    PF c;
    if (std::abs(double(a.crossProduct(b))) >= 1e-5 && lineIntersection(m1, PF(m1 + a), m2, PF(m2 + b), &c)) {
        centre = c;
        radius = (p1 - centre).length();
        return;
    }
    centre = (p1 + p3) / 2.0f;
    radius = (p3 - centre).length();
}


Circle3::Circle3()
{
    m_p[0] = PF(100, 100);
    m_p[1] = PF(150, 100);
    m_p[2] = PF(100, 150);
    updateCircle();
}

UniquePointer<Circle3> Circle3::create()
{
    return UniquePointer<Circle3>(new Circle3);
}

UniquePointer<Circle3> Circle3::clone() const
{
    return UniquePointer<Circle3>(static_cast<Circle3 *>(virtualClone()));
}

Shape *Circle3::virtualClone() const
{
    return new Circle3(*this);
}

void Circle3::updateCircle()
{
    circleThroughPoints(m_p[0], m_p[1], m_p[2], m_centre, m_radius);
}

void Circle3::setP1(const PF &p)
{
    m_p[0] = p;
    updateCircle();
}

void Circle3::setP2(const PF &p)
{
    m_p[1] = p;
    updateCircle();
}

void Circle3::setP3(const PF &p)
{
    m_p[2] = p;
    updateCircle();
}

PropertyList *Circle3::propertyList() const
{
    // Built on the first call and then shared by every instance, so nothing that depends on one
    // object's state may go into the list.
    static PropertyList *const list = [this] {
        PropertyList *l = new PropertyList;
        l->setNextPropertyList(Shape::propertyList());
        l->add(makePointProperty<Circle3>("p1", "p1", &Circle3::p1, &Circle3::setP1));
        l->add(makePointProperty<Circle3>("p2", "p2", &Circle3::p2, &Circle3::setP2));
        l->add(makePointProperty<Circle3>("p3", "p3", &Circle3::p3, &Circle3::setP3));
        return l;
    }();
    return list;
}

QRectF Circle3::boundingBox() const
{
    return QRectF(m_centre.x - m_radius, m_centre.y - m_radius, 2 * m_radius, 2 * m_radius);
}

bool Circle3::hitTest(const PF &point, const HitContext &context, HitInfo &info)
{
    // The whole disc counts as a hit, not just the rim, and the tolerance widens it outwards.
    if (!withinCircle(point, m_centre, m_radius, context.tolerance))
        return false;
    recordBodyHit(this, info);
    return true;
}

void Circle3::setHandlePos(int index, const PF &p)
{
    // The cast turns a negative index into a huge number, so one comparison rejects both ends of
    // the range.
    if (unsigned(index) < 3u)
        m_p[index] = p;
    updateCircle();
}

PF Circle3::handlePos(int index) const
{
    return unsigned(index) < 3u ? m_p[index] : m_centre;
}

int Circle3::numHandles() const
{
    return 3;
}

IntrusivePointer<Path> Circle3::outline() const
{
    IntrusivePointer<Path> path(Path::create());
    path->addCircle(m_centre, m_radius);
    path->setClosed(true, Path::KeepClosingCurve);
    return path;
}

UniquePointer<PathShape> Circle3::toPathShape() const
{
    return primitivePathShape(*this, outline());
}

QPainterPath Circle3::toPainterPath() const
{
    QPainterPath p = PathShape::create(outline())->toPainterPath();
    p.setFillRule(Qt::OddEvenFill);
    return p;
}

QString Circle3::typeName() const
{
    return QStringLiteral("Circle3");
}

Oberline::Base::Hash Circle3::hash() const
{
    // Centre and radius are left out because they follow entirely from the three points.
    Oberline::Base::Hash h = Shape::hash();
    for (const PF &p : m_p)
        appendPoint(h, p);
    return h;
}

} // namespace Linewright
} // namespace Oberline
