#include "shapes/Spiral.h"

#include "shapes/PathShape.h"

#include <algorithm>
#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

using PF = TPoint2D<float>;

const double kPi = 3.141592653589793;
const double kKappa = 0.551915024494;
// Turns beyond this are clipped: an outline of millions of knots helps no one.
const double kMaxKnots = 40000.0;

} // namespace

UniquePointer<Spiral> Spiral::create()
{
    return UniquePointer<Spiral>(new Spiral);
}

UniquePointer<Shape> Spiral::clone() const
{
    return UniquePointer<Shape>(virtualClone());
}

Shape *Spiral::virtualClone() const
{
    return new Spiral(*this);
}

bool Spiral::hitTest(const PF &point, const HitContext &context, HitInfo &info)
{
    if (!((point - m_centre).length() <= std::max(m_outer, m_inner) + context.tolerance))
        return false;
    recordBodyHit(this, info);
    return true;
}

void Spiral::setHandlePos(int index, const PF &p)
{
    const TPoint2D<double> d(double(p.x) - m_centre.x, double(p.y) - m_centre.y);
    const double angle = std::atan2(d.y, d.x) * 180.0 / kPi;
    if (index == 1) {
        m_startAngle = angle;
    } else if (index == 2) {
        // The inverse of handlePos(2): the handle stays under the pointer. The
        // direction fixes the sweep only up to whole turns: keep the turns of
        // the sweep it had, so a handle set where it is changes nothing.
        const double delta = angle - m_startAngle;
        const double turns = std::round((m_sweep - delta) / 360.0);
        m_sweep = std::isfinite(turns) ? delta + 360.0 * turns : delta;
        m_outer = d.length() - m_inner;
    } else {
        m_centre = p;
    }
}

PF Spiral::handlePos(int index) const
{
    if (index == 1) {
        const double a = m_startAngle * kPi / 180.0, r = (m_outer + m_inner) / 2;
        return PF(m_centre.x + r * std::cos(a), m_centre.y + r * std::sin(a));
    }
    if (index == 2) {
        const double a = (m_startAngle + m_sweep) * kPi / 180.0, r = m_outer + m_inner;
        return PF(m_centre.x + r * std::cos(a), m_centre.y + r * std::sin(a));
    }
    return m_centre;
}

int Spiral::numHandles() const
{
    return 3;
}

UniquePointer<PathShape> Spiral::untransformedPathShape() const
{
    IntrusivePointer<Path> path(Path::create());
    const double total = m_repetitions * 360.0 + m_sweep;
    const double start = m_startAngle * kPi / 180.0;
    const double k = 1.0 / (total * kPi / 180.0);
    const double quarters = 4.0 * std::trunc(total / 360.0);
    // NaN totals fail the test as well.
    const int n = quarters > 0.0 ? int(std::min(quarters, kMaxKnots)) : 0;
    const bool known = m_type == Archimedean || m_type == Logarithmic;
    for (int i = 0; i < n && known; ++i) {
        const double theta = i * kPi / 2 + start;
        const double c = std::cos(theta), s = std::sin(theta);
        double r, hx, hy;
        if (m_type == Archimedean) {
            r = (m_outer - m_inner) * k * theta + m_inner;
            hx = k * m_outer * (c - s * theta);
            hy = k * m_outer * (c * theta + s);
        } else {
            r = m_outer * std::exp(0.1 * theta) / std::exp(0.1 * n * kPi / 2);
            hx = (0.1 * c - s) * r;
            hy = (0.1 * s + c) * r;
        }
        hx *= kKappa;
        hy *= kKappa;
        const double px = m_centre.x + c * r, py = m_centre.y + s * r;
        Path::Knot knot;
        knot.setPoints(PF(px - hx, py - hy), PF(px, py), PF(px + hx, py + hy));
        knot.setSelection(0);
        knot.setType(Path::Knot::Symmetric);
        path->addKnot(knot);
    }
    UniquePointer<PathShape> shape = PathShape::create(path);
    shape->setStyle(style());
    return shape;
}

UniquePointer<PathShape> Spiral::toPathShape() const
{
    UniquePointer<PathShape> shape = untransformedPathShape();
    shape->transformShape(transform());
    // Any pen scaling went to a copy; the spiral's own style is shared.
    shape->setStyle(style());
    return shape;
}

QPainterPath Spiral::toPainterPath() const
{
    return untransformedPathShape()->toPainterPath();
}

QString Spiral::typeName() const
{
    return QStringLiteral("Spiral");
}

Oberline::Base::Hash Spiral::hash() const
{
    // The repetitions change the outline too, so they are hashed as well.
    Oberline::Base::Hash h = Shape::hash();
    h.appendBytes(&m_centre.x, 4);
    h.appendBytes(&m_centre.y, 4);
    for (double v : {m_startAngle, m_sweep, m_inner, m_outer})
        h.appendBytes(&v, 8);
    const qint32 type = m_type;
    h.appendBytes(&type, 4);
    h.appendBytes(&m_repetitions, 4);
    return h;
}

} // namespace Linewright
} // namespace Oberline
