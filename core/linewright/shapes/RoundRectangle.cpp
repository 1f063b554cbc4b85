/*
 * Adds two corner radii to the rectangle and builds the rounded outline from them. Position, size,
 * handles and bounding box are inherited, since rounding stays inside the same box. Properties and
 * hash start from Rectangle's results and add the radii.
 */
#include "shapes/RoundRectangle.h"

#include "shapes/PathShape.h"
#include "shapes/PointProperty.h"

namespace Oberline {
namespace Linewright {

using namespace Oberline::PropertyUI;

RoundRectangle::~RoundRectangle() = default;

UniquePointer<RoundRectangle> RoundRectangle::create(double radius)
{
    // Only the radius is given, so the rectangle keeps its default 100 x 100 at the origin.
    UniquePointer<RoundRectangle> r(new RoundRectangle);
    r->setRadius(radius);
    return r;
}

UniquePointer<RoundRectangle> RoundRectangle::create(double x, double y, double width, double height, double rx,
                                                     double ry)
{
    UniquePointer<RoundRectangle> r(new RoundRectangle);
    r->setX(x);
    r->setY(y);
    r->setWidth(width);
    r->setHeight(height);
    r->setXRadius(rx);
    r->setYRadius(ry);
    return r;
}

UniquePointer<Shape> RoundRectangle::clone() const
{
    return UniquePointer<Shape>(virtualClone());
}

Shape *RoundRectangle::virtualClone() const
{
    return new RoundRectangle(*this);
}

void RoundRectangle::setRadius(double radius)
{
    m_rx = float(radius);
    m_ry = float(radius);
}

PropertyList *RoundRectangle::propertyList() const
{
    static PropertyList *const list = [this] {
        PropertyList *l = new PropertyList;
        // Links the radii to Rectangle's list, which in turn links to Shape's. The ranges below
        // belong to the properties; the setters themselves do not clamp.
        l->setNextPropertyList(Rectangle::propertyList());
        l->add(makeValueProperty<double, RoundRectangle>("rx", "X Radius", &RoundRectangle::xRadius,
                                                         &RoundRectangle::setXRadius))
            .withRange(0.0, 100.0);
        l->add(makeValueProperty<double, RoundRectangle>("ry", "Y Radius", &RoundRectangle::yRadius,
                                                         &RoundRectangle::setYRadius))
            .withRange(0.0, 100.0);
        return l;
    }();
    return list;
}

UniquePointer<PathShape> RoundRectangle::toPathShape() const
{
    IntrusivePointer<Path> path(Path::create());
    path->addRoundRectangle(x(), y(), width(), height(), m_rx, m_ry);
    path->setClosed(true, Path::KeepClosingCurve);
    return primitivePathShape(*this, path);
}

QPainterPath RoundRectangle::toPainterPath() const
{
    QPainterPath p;
    // AbsoluteSize reads the radii as lengths, not percentages. Qt limits each to half the side:
    // on a width of 100, an x radius of 80 draws as 50.
    p.addRoundedRect(QRectF(x(), y(), width(), height()), m_rx, m_ry, Qt::AbsoluteSize);
    return p;
}

QString RoundRectangle::typeName() const
{
    return QStringLiteral("Round Rectangle");
}

Oberline::Base::Hash RoundRectangle::hash() const
{
    Oberline::Base::Hash h = Rectangle::hash();
    // Four bytes is the size of a float; the count must change if the fields become doubles.
    h.appendBytes(&m_rx, 4);
    h.appendBytes(&m_ry, 4);
    return h;
}

} // namespace Linewright
} // namespace Oberline
