/*
 * Draws and edits a star given by a centre and two points, which are turned around the centre once
 * per side. outlinePoints() computes the corners and both path conversions read it, so the painted
 * and the converted outline agree. The hit test uses a circle instead. Handles and properties
 * write the same fields that hash() covers.
 */
#include "shapes/Star.h"

#include "shapes/PathShape.h"
#include "shapes/PointProperty.h"

#include <algorithm>

namespace Oberline {
namespace Linewright {

namespace {

using namespace Oberline::PropertyUI;
using PF = TPoint2D<float>;

// Points beyond any sensible figure are clipped so an outline stays bounded.
const int kMaxSides = 100000;

} // namespace

UniquePointer<Star> Star::create()
{
    return UniquePointer<Star>(new Star);
}

UniquePointer<Star> Star::clone() const
{
    return UniquePointer<Star>(static_cast<Star *>(virtualClone()));
}

Shape *Star::virtualClone() const
{
    return new Star(*this);
}

PropertyList *Star::propertyList() const
{
    // Built by the first star asked and shared by the later ones; the entries are made from member
    // pointers, not from that star's values.
    static PropertyList *const list = [this] {
        PropertyList *l = new PropertyList;
        l->setNextPropertyList(Shape::propertyList());
        l->add(makePointProperty<Star>("centre", "centre", &Star::centre, &Star::setCentre));
        l->add(makePointProperty<Star>("inner", "inner", &Star::innerPoint, &Star::setInnerPoint));
        l->add(makePointProperty<Star>("outer", "outer", &Star::outerPoint, &Star::setOuterPoint));
        l->add(makeValueProperty<int, Star>("sides", "sides", &Star::sides, &Star::setSides))
            .withRange(3, 50)
            .withDefaultValue(5);
        return l;
    }();
    return list;
}

bool Star::hitTest(const PF &point, const HitContext &context, HitInfo &info)
{
    // The farther point sets the radius, so the gaps between spikes count as hits. With the
    // defaults that is the outer point, (80, 70) from the centre, about 106.3.
    const double r = std::max((m_centre - m_outer).length(), (m_centre - m_inner).length());
    // Negated so that a NaN distance is a miss.
    if (!((point - m_centre).length() <= r + context.tolerance))
        return false;
    recordBodyHit(this, info);
    return true;
}

void Star::setHandlePos(int index, const PF &p)
{
    if (index == 1)
        m_inner = p;
    else if (index == 2)
        m_outer = p;
    else
        m_centre = p;
}

PF Star::handlePos(int index) const
{
    return index == 1 ? m_inner : index == 2 ? m_outer : m_centre;
}

int Star::numHandles() const
{
    return 3;
}

QVector<PF> Star::outlinePoints() const
{
    QVector<PF> points;
    const int n = std::min(m_sides, kMaxSides);
    const QPointF inner = (m_inner - m_centre).toPointF();
    const QPointF outer = (m_outer - m_centre).toPointF();
    for (int i = 0; i < n; ++i) {
        // The rotation applies first and the translation after it, so the points must be relative
        // to the centre. Five sides give steps of -72 degrees and ten corners; a count of zero or
        // less skips the loop and leaves the outline empty.
        const QTransform m = QTransform().translate(m_centre.x, m_centre.y).rotate(-360.0 * i / n);
        points.append(PF(m.map(inner)));
        points.append(PF(m.map(outer)));
    }
    return points;
}

UniquePointer<PathShape> Star::toPathShape() const
{
    IntrusivePointer<Path> path(Path::create());
    for (const PF &p : outlinePoints())
        path->addPoint(p);
    path->setClosed(true);
    return primitivePathShape(*this, path);
}

QPainterPath Star::toPainterPath() const
{
    QPainterPath p;
    const QVector<PF> points = outlinePoints();
    for (int i = 0; i < points.size(); ++i) {
        if (i == 0)
            p.moveTo(points[i].toPointF());
        else
            p.lineTo(points[i].toPointF());
    }
    p.closeSubpath();
    return p;
}

QString Star::typeName() const
{
    return QStringLiteral("Star");
}

Oberline::Base::Hash Star::hash() const
{
    Oberline::Base::Hash h = Shape::hash();
    h.appendBytes(&m_sides, 4);
    for (const PF *p : {&m_centre, &m_inner, &m_outer}) {
        h.appendBytes(&p->x, 4);
        h.appendBytes(&p->y, 4);
    }
    return h;
}

} // namespace Linewright
} // namespace Oberline
