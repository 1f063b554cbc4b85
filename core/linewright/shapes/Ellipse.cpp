/*
 * Represents an ellipse by two opposite corners of its box, which are also its two handles. The
 * corners are stored as given, in any order, and boundingBox puts them in order for the outline
 * code. Hit testing works on the raw corners instead, and toPathShape builds four curve knots
 * while toPainterPath lets Qt add the ellipse.
 */
#include "shapes/Ellipse.h"

#include "shapes/PathShape.h"

#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

using PF = TPoint2D<float>;

// Length of a control arm as a fraction of the radius, chosen so that four cubic curves come close
// to an ellipse: a radius of 100 gives arms of about 55.2.
const double kKappa = 0.551915024494;

} // namespace

UniquePointer<Ellipse> Ellipse::create()
{
    return UniquePointer<Ellipse>(new Ellipse);
}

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

UniquePointer<Shape> Ellipse::clone() const
{
    return UniquePointer<Shape>(virtualClone());
}

Shape *Ellipse::virtualClone() const
{
    return new Ellipse(*this);
}

QRectF Ellipse::boundingBox() const
{
    // Dragging one corner past the other gives a negative width or height, which normalized turns
    // positive.
    return QRectF(m_first.x, m_first.y, m_second.x - m_first.x, m_second.y - m_first.y).normalized();
}

bool Ellipse::hitTest(const PF &point, const HitContext &, HitInfo &info)
{
    const TPoint2D<double> m((double(m_first.x) + m_second.x) / 2, (double(m_first.y) + m_second.y) / 2);
    const TPoint2D<double> d(double(m_second.x) - m_first.x, double(m_second.y) - m_first.y);
    TPoint2D<double> v(point.x - m.x, point.y - m.y);
    // Scaling y by width over height turns the ellipse into a circle with half the width as
    // radius. In a box from (0,0) to (200,100), the point (100,90) is 40 below the centre, scales
    // to 80 and is within 100, so it hits.
    v.y *= d.x / d.y;
    // A zero-size box gives a non-finite scale: never a hit.
    if (!(std::abs(m.x - m_second.x) >= v.length()))
        return false;
    recordBodyHit(this, info);
    return true;
}

void Ellipse::setHandlePos(int index, const PF &p)
{
    // Any index other than 1 addresses the first corner, here and in handlePos.
    if (index == 1)
        m_second = p;
    else
        m_first = p;
}

PF Ellipse::handlePos(int index) const
{
    return index == 1 ? m_second : m_first;
}

int Ellipse::numHandles() const
{
    return 2;
}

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
    // The knots run top, right, bottom, left with y pointing down. Each in arm points back to the
    // previous knot and each out arm on to the next, so changing the order means swapping the arms
    // too.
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

QString Ellipse::typeName() const
{
    return QStringLiteral("Ellipse");
}

Oberline::Base::Hash Ellipse::hash() const
{
    Oberline::Base::Hash h = Shape::hash();
    appendPoint(h, m_first);
    appendPoint(h, m_second);
    return h;
}

} // namespace Linewright
} // namespace Oberline
