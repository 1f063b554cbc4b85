/*
 * Implements an editable circular arc around one stored Arc value. Changing the centre, radius or
 * an angle recomputes the whole arc from centre, radius, start and sweep, while dragging a handle
 * recomputes it from three points. Painting and conversion to a path both start from outline(),
 * which applies the wedge and closed flags. Angles are held in radians and offered to the property
 * list in degrees.
 */
#include "shapes/ArcShape.h"

#include "shapes/PathShape.h"
#include "shapes/PointProperty.h"

#include <cmath>
#include <cstdint>

namespace Oberline {
namespace Linewright {

namespace {

using namespace Oberline::PropertyUI;
using PF = TPoint2D<float>;

const double kPi = 3.141592653589793;

} // namespace

// A new arc: a quarter turn of radius 50 about (100, 100).
ArcShape::ArcShape()
{
    rebuild(PF(100, 100), 50.0, 0.0, kPi / 2);
}

UniquePointer<ArcShape> ArcShape::create()
{
    return UniquePointer<ArcShape>(new ArcShape);
}

UniquePointer<ArcShape> ArcShape::clone() const
{
    return UniquePointer<ArcShape>(static_cast<ArcShape *>(virtualClone()));
}

Shape *ArcShape::virtualClone() const
{
    return new ArcShape(*this);
}

// The setters pass the values they don't change back in, because the arc's end points depend on
// all four. radius() reads the arc's x radius, so that single value is what the other setters hand
// on.
void ArcShape::rebuild(const PF &centre, double radius, double start, double sweep)
{
    m_arc.fromCentreRadiusAndAngles(centre, radius, start, sweep);
}

void ArcShape::setCentre(const PF &centre)
{
    rebuild(centre, radius(), m_arc.startAngle, m_arc.sweep);
}

void ArcShape::setRadius(double radius)
{
    rebuild(m_arc.centre, radius, m_arc.startAngle, m_arc.sweep);
}

void ArcShape::setStartAngleDegrees(double degrees)
{
    rebuild(m_arc.centre, radius(), degrees * kPi / 180.0, m_arc.sweep);
}

double ArcShape::startAngleDegrees() const
{
    return m_arc.startAngle * 180.0 / kPi;
}

void ArcShape::setSweepAngleDegrees(double degrees)
{
    rebuild(m_arc.centre, radius(), m_arc.startAngle, degrees * kPi / 180.0);
}

double ArcShape::sweepAngleDegrees() const
{
    return m_arc.sweep * 180.0 / kPi;
}

PropertyList *ArcShape::propertyList() const
{
    static PropertyList *const list = [this] {
        PropertyList *l = new PropertyList;
        // Qualified so that the base list is fetched directly; a virtual call would re-enter this
        // function while its static is still being initialized. The list is built on the first
        // call and then shared by all arcs.
        l->setNextPropertyList(Shape::propertyList());
        l->add(makePointProperty<ArcShape>("centre", "Centre", &ArcShape::centre, &ArcShape::setCentre));
        l->add(makeValueProperty<double, ArcShape>("startAngle", "Start Angle", &ArcShape::startAngleDegrees,
                                                   &ArcShape::setStartAngleDegrees))
            .withRange(0.0, 360.0);
        l->add(makeValueProperty<double, ArcShape>("sweepAngle", "Sweep Angle", &ArcShape::sweepAngleDegrees,
                                                   &ArcShape::setSweepAngleDegrees))
            .withRange(-360.0, 360.0);
        l->add(makeProperty<bool, ArcShape>("wedge", "Wedge", kPropertyTypeBoolean, &ArcShape::isWedge,
                                            &ArcShape::setWedge));
        l->add(makeProperty<bool, ArcShape>("closed", "Closed", kPropertyTypeBoolean, &ArcShape::isClosed,
                                            &ArcShape::setClosed));
        return l;
    }();
    return list;
}

void ArcShape::setHandlePos(int index, const PF &p)
{
    PF centre = m_arc.centre, start = m_arc.start, end = m_arc.end;
    if (index == 0)
        centre = p;
    else if (index == 1)
        start = p;
    else if (index == 2)
        end = p;
    // An unknown index rebuilds from the unchanged points. The sign of the old sweep is passed on
    // as the direction, and a sweep of 0 counts as not positive.
    m_arc.fromCentreStartAndEnd(centre, start, end, m_arc.sweep > 0);
}

PF ArcShape::handlePos(int index) const
{
    switch (index) {
    case 0:
        return m_arc.centre;
    case 1:
        return m_arc.start;
    case 2:
        return m_arc.end;
    default:
        return PF(0, 0);
    }
}

int ArcShape::numHandles() const
{
    return 3;
}

IntrusivePointer<Path> ArcShape::outline() const
{
    IntrusivePointer<Path> path(Path::create());
    path->addArc(m_arc);
    // The centre goes in after the arc so that it follows the arc's end; closing then leads from
    // the centre, or from the end when there is no wedge, back to the start.
    if (m_wedge)
        path->addPoint(m_arc.centre);
    path->setClosed(m_closed);
    return path;
}

UniquePointer<PathShape> ArcShape::toPathShape() const
{
    return primitivePathShape(*this, outline());
}

QPainterPath ArcShape::toPainterPath() const
{
    return PathShape::create(outline())->toPainterPath();
}

QString ArcShape::typeName() const
{
    return QStringLiteral("Arc");
}

// Item sizes are fixed and the flags are widened to 32 bits, so the arc adds 16 + 32 + 8 = 56
// bytes to the base hash. A new field that changes the drawing has to be appended too, or
// different arcs could hash alike.
Oberline::Base::Hash ArcShape::hash() const
{
    Oberline::Base::Hash h = Shape::hash();
    for (float v : {m_arc.centre.x, m_arc.centre.y, m_arc.radius.x, m_arc.radius.y})
        h.appendBytes(&v, 4);
    for (double v : {m_arc.startAngle, m_arc.endAngle, m_arc.sweep, m_arc.rotation})
        h.appendBytes(&v, 8);
    for (std::int32_t v : {std::int32_t(m_wedge), std::int32_t(m_closed)})
        h.appendBytes(&v, 4);
    return h;
}

} // namespace Linewright
} // namespace Oberline
