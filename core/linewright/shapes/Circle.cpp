#include "shapes/Circle.h"
#include "shapes/Circle3.h"
#include "shapes/Ellipse.h"

#include "geometry/LineGeometry.h"
#include "shapes/PathShape.h"
#include "shapes/PointProperty.h"

#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

using namespace Oberline::PropertyUI;
using PF = TPoint2D<float>;

const double kKappa = 0.551915024494;

void appendPoint(Oberline::Base::Hash &h, const PF &p)
{
    h.appendBytes(&p.x, 4);
    h.appendBytes(&p.y, 4);
}

bool withinCircle(const PF &point, const PF &centre, double radius, double tolerance)
{
    return (point - centre).length() <= radius + tolerance;
}

} // namespace

void recordBodyHit(Shape *shape, HitInfo &info)
{
    info.kind = HitInfo::Body;
    info.shape = ShapeIP(shape);
    info.controlPoint = 0;
}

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

// ---- Circle

UniquePointer<Circle> Circle::create() { return UniquePointer<Circle>(new Circle); }

UniquePointer<Circle> Circle::create(const PF &centre, double radius)
{
    UniquePointer<Circle> c(new Circle);
    c->m_centre = centre;
    c->m_radiusPoint = PF(centre.x + float(radius), centre.y);
    return c;
}

UniquePointer<Circle> Circle::clone() const { return UniquePointer<Circle>(static_cast<Circle *>(virtualClone())); }

Shape *Circle::virtualClone() const { return new Circle(*this); }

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
    if (index == 1)
        m_radiusPoint = p;
    else
        m_centre = p;
}

PF Circle::handlePos(int index) const { return index == 1 ? m_radiusPoint : m_centre; }

int Circle::numHandles() const { return 2; }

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

QString Circle::typeName() const { return QStringLiteral("Circle"); }

Oberline::Base::Hash Circle::hash() const
{
    Oberline::Base::Hash h = Shape::hash();
    appendPoint(h, m_centre);
    appendPoint(h, m_radiusPoint);
    return h;
}

// ---- Circle3 and Ellipse3

Circle3::Circle3()
{
    m_p[0] = PF(100, 100);
    m_p[1] = PF(150, 100);
    m_p[2] = PF(100, 150);
    updateCircle();
}

UniquePointer<Circle3> Circle3::create() { return UniquePointer<Circle3>(new Circle3); }

UniquePointer<Circle3> Circle3::clone() const { return UniquePointer<Circle3>(static_cast<Circle3 *>(virtualClone())); }

Shape *Circle3::virtualClone() const { return new Circle3(*this); }

void Circle3::updateCircle() { circleThroughPoints(m_p[0], m_p[1], m_p[2], m_centre, m_radius); }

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
    if (!withinCircle(point, m_centre, m_radius, context.tolerance))
        return false;
    recordBodyHit(this, info);
    return true;
}

void Circle3::setHandlePos(int index, const PF &p)
{
    if (unsigned(index) < 3u)
        m_p[index] = p;
    updateCircle();
}

PF Circle3::handlePos(int index) const { return unsigned(index) < 3u ? m_p[index] : m_centre; }

int Circle3::numHandles() const { return 3; }

IntrusivePointer<Path> Circle3::outline() const
{
    IntrusivePointer<Path> path(Path::create());
    path->addCircle(m_centre, m_radius);
    path->setClosed(true, Path::KeepClosingCurve);
    return path;
}

UniquePointer<PathShape> Circle3::toPathShape() const { return primitivePathShape(*this, outline()); }

QPainterPath Circle3::toPainterPath() const
{
    QPainterPath p = PathShape::create(outline())->toPainterPath();
    p.setFillRule(Qt::OddEvenFill);
    return p;
}

QString Circle3::typeName() const { return QStringLiteral("Circle3"); }

Oberline::Base::Hash Circle3::hash() const
{
    Oberline::Base::Hash h = Shape::hash();
    for (const PF &p : m_p)
        appendPoint(h, p);
    return h;
}

UniquePointer<Ellipse3> Ellipse3::create() { return UniquePointer<Ellipse3>(new Ellipse3); }

UniquePointer<Ellipse3> Ellipse3::clone() const
{
    return UniquePointer<Ellipse3>(static_cast<Ellipse3 *>(virtualClone()));
}

Shape *Ellipse3::virtualClone() const { return new Ellipse3(*this); }

PropertyList *Ellipse3::propertyList() const { return Shape::propertyList(); }

QRectF Ellipse3::boundingBox() const { return toPainterPath().boundingRect(); }

QString Ellipse3::typeName() const { return QStringLiteral("Ellipse3"); }

// ---- Ellipse

UniquePointer<Ellipse> Ellipse::create() { return UniquePointer<Ellipse>(new Ellipse); }

UniquePointer<Ellipse> Ellipse::create(double x, double y, double width, double height)
{
    UniquePointer<Ellipse> e(new Ellipse);
    e->m_first = PF(x, y);
    e->m_second = PF(x + width, y + height);
    return e;
}

UniquePointer<Ellipse> Ellipse::create(const PF &centre, double rx, double ry)
{
    UniquePointer<Ellipse> e(new Ellipse);
    e->m_first = PF(double(centre.x) - rx, double(centre.y) - ry);
    e->m_second = PF(double(centre.x) + rx, double(centre.y) + ry);
    return e;
}

UniquePointer<Shape> Ellipse::clone() const { return UniquePointer<Shape>(virtualClone()); }

Shape *Ellipse::virtualClone() const { return new Ellipse(*this); }

QRectF Ellipse::boundingBox() const
{
    return QRectF(m_first.x, m_first.y, m_second.x - m_first.x, m_second.y - m_first.y).normalized();
}

bool Ellipse::hitTest(const PF &point, const HitContext &, HitInfo &info)
{
    const TPoint2D<double> m((double(m_first.x) + m_second.x) / 2, (double(m_first.y) + m_second.y) / 2);
    const TPoint2D<double> d(double(m_second.x) - m_first.x, double(m_second.y) - m_first.y);
    TPoint2D<double> v(point.x - m.x, point.y - m.y);
    v.y *= d.x / d.y;
    // A zero-size box gives a non-finite scale: never a hit.
    if (!(std::abs(m.x - m_second.x) >= v.length()))
        return false;
    recordBodyHit(this, info);
    return true;
}

void Ellipse::setHandlePos(int index, const PF &p)
{
    if (index == 1)
        m_second = p;
    else
        m_first = p;
}

PF Ellipse::handlePos(int index) const { return index == 1 ? m_second : m_first; }

int Ellipse::numHandles() const { return 2; }

UniquePointer<PathShape> Ellipse::toPathShape() const
{
    const QRectF box = boundingBox();
    const double cx = box.x() + box.width() / 2, cy = box.y() + box.height() / 2;
    const double rx = box.width() / 2, ry = box.height() / 2;
    const float kx = float(rx * kKappa), ky = float(ry * kKappa);
    IntrusivePointer<Path> path(Path::create());
    auto knot = [&](double px, double py, PF in, PF out) {
        Path::Knot k;
        k.setPoints(in, PF(px, py), out);
        k.setSelection(0);
        k.setType(Path::Knot::Symmetric);
        path->addKnot(k);
    };
    knot(cx, cy - ry, PF(cx - kx, cy - ry), PF(cx + kx, cy - ry));
    knot(cx + rx, cy, PF(cx + rx, cy - ky), PF(cx + rx, cy + ky));
    knot(cx, cy + ry, PF(cx + kx, cy + ry), PF(cx - kx, cy + ry));
    knot(cx - rx, cy, PF(cx - rx, cy + ky), PF(cx - rx, cy - ky));
    path->setClosed(true, Path::KeepClosingCurve);
    return primitivePathShape(*this, path);
}

QPainterPath Ellipse::toPainterPath() const
{
    QPainterPath p;
    p.addEllipse(boundingBox());
    p.closeSubpath();
    return p;
}

QString Ellipse::typeName() const { return QStringLiteral("Ellipse"); }

Oberline::Base::Hash Ellipse::hash() const
{
    Oberline::Base::Hash h = Shape::hash();
    appendPoint(h, m_first);
    appendPoint(h, m_second);
    return h;
}

} // namespace Linewright
} // namespace Oberline
