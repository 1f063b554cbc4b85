/*
 * Places copies of a group's children around their common centre, each step turned and shifted
 * along a ramp. RadialRamp holds the arithmetic on plain values, and the shape fills one from its
 * fields whenever it needs placements or handles. generateShapes() clones the children for each
 * step and leaves the originals alone. A handle drag goes through the ramp and back into the
 * fields.
 */
#include "shapes/RadialArrayCloneShape.h"

#include "shapes/PointProperty.h"

#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

using namespace Oberline::PropertyUI;

const double kPi = 3.141592653589793;
// Copies are made eagerly; counts beyond this are clipped.
const int kMaxCopies = 100000;

template <typename T>
void appendValue(Oberline::Base::Hash &h, T v)
{
    h.appendBytes(&v, sizeof(T));
}

QPointF centreOf(const QVector<ShapeIP> &shapes)
{
    const QRectF b = boundingBox(shapes);
    return QPointF(b.x() + b.width() * 0.5, b.y() + b.height() * 0.5);
}

} // namespace

// ---- RadialRamp

double RadialRamp::angle(int i) const
{
    // Dividing by count - 1 puts t = 1 at the last step, and the guard avoids a zero divisor. With
    // count 10, a sweep of 360 and addLast off, nine steps run from 0 to 320 degrees, 40 apart;
    // the tenth would land on the first.
    const double t = count > 1 ? double(i) / (count - 1) : 0.0;
    return t * endAngle + startAngle;
}

QTransform RadialRamp::placement(int i, const QPointF &c) const
{
    const double t = count > 1 ? double(i) / (count - 1) : 0.0;
    const double a = t * endAngle + startAngle;
    // endRadius is an increment: a start of 100 with 50 runs from 100 to 150.
    const double rho = t * endRadius + startRadius;
    // A point passes through these calls from last to first: centre to origin, out by rho along x,
    // turned by a, then back. Turning after the shift is what swings the copy around the centre.
    return QTransform().translate(c.x(), c.y()).rotate(a).translate(rho, 0).translate(-c.x(), -c.y());
}

TPoint2D<float> RadialRamp::handlePos(int index, const TPoint2D<float> &c) const
{
    if (index == 1)
        return c + TPoint2D<float>(startRadius, startAngle * kPi / 180.0).toRectangular();
    // The factor 1.2 keeps this handle clear of handle 1: with radii 100 and 0 and a full turn,
    // they lie at 100 and 120 in the same direction.
    if (index == 2)
        return c
               + TPoint2D<float>(1.2 * (startRadius + endRadius), (startAngle + endAngle) * kPi / 180.0)
                     .toRectangular();
    return c;
}

void RadialRamp::setHandlePos(int index, const TPoint2D<float> &p, const TPoint2D<float> &c)
{
    const TPoint2D<float> polar = TPoint2D<float>(p - c).toPolar();
    // Sweep and increment stay as they are, so moving handle 1 carries handle 2 with it.
    if (index == 1) {
        startRadius = polar.x;
        startAngle = polar.y * 180.0 / kPi;
    } else if (index == 2) {
        // With a start of 30 degrees and radius 100, a drag to 90 degrees at distance 180 gives a
        // sweep of 60 and an increment of 180 / 1.2 - 100 = 50.
        endAngle = polar.y * 180.0 / kPi - startAngle;
        // The inverse of handlePos(2), so the handle stays under the pointer.
        endRadius = polar.x / 1.2 - startRadius;
    }
}

// ---- RadialArrayCloneShape

UniquePointer<RadialArrayCloneShape> RadialArrayCloneShape::create()
{
    return UniquePointer<RadialArrayCloneShape>(new RadialArrayCloneShape);
}

UniquePointer<RadialArrayCloneShape> RadialArrayCloneShape::clone() const
{
    return UniquePointer<RadialArrayCloneShape>(static_cast<RadialArrayCloneShape *>(virtualClone()));
}

Shape *RadialArrayCloneShape::virtualClone() const
{
    return new RadialArrayCloneShape(*this);
}

PropertyList *RadialArrayCloneShape::propertyList() const
{
    static PropertyList *const list = [this] {
        using R = RadialArrayCloneShape;
        PropertyList *l = new PropertyList;
        l->setNextPropertyList(Shape::propertyList());
        l->add(makeValueProperty<double, R>("startAngle", "Start Angle", &R::startAngle, &R::setStartAngle))
            .withRange(0.0, 360.0);
        l->add(makeValueProperty<double, R>("endAngle", "End Angle", &R::endAngle, &R::setEndAngle))
            .withRange(0.0, 1080.0);
        l->add(makeValueProperty<double, R>("startRadius", "Start Radius", &R::startRadius, &R::setStartRadius))
            .withRange(0.0, 1000.0);
        l->add(makeValueProperty<double, R>("endRadius", "End Radius", &R::endRadius, &R::setEndRadius))
            .withRange(-1000.0, 1000.0);
        l->add(makeValueProperty<int, R>("count", "Count", &R::count, &R::setCount)).withRange(1, 100);
        l->add(makeProperty<bool, R>("addLast", "Add Last", kPropertyTypeBoolean, &R::addLast, &R::setAddLast));
        return l;
    }();
    return list;
}

void RadialArrayCloneShape::setHandlePos(int index, const TPoint2D<float> &p)
{
    RadialRamp ramp{m_startAngle, m_endAngle, m_startRadius, m_endRadius, m_count, m_addLast};
    // Handle 0 supplies the centre. A drag doesn't alter count or addLast, so only the four ramp
    // values are copied back.
    ramp.setHandlePos(index, p, handlePos(0));
    m_startAngle = ramp.startAngle;
    m_endAngle = ramp.endAngle;
    m_startRadius = ramp.startRadius;
    m_endRadius = ramp.endRadius;
}

TPoint2D<float> RadialArrayCloneShape::handlePos(int index) const
{
    // Without copies there is no centre of children to turn about: the origin.
    const TPoint2D<float> c
        = numShapes() >= 1 && m_count >= 2 ? TPoint2D<float>(centreOf(shapes())) : TPoint2D<float>(0, 0);
    const RadialRamp ramp{m_startAngle, m_endAngle, m_startRadius, m_endRadius, m_count, m_addLast};
    return ramp.handlePos(index, c);
}

int RadialArrayCloneShape::numHandles() const
{
    return 3;
}

QString RadialArrayCloneShape::typeName() const
{
    return QStringLiteral("RadialArrayClone");
}

Oberline::Base::Hash RadialArrayCloneShape::hash() const
{
    Oberline::Base::Hash h = CompoundShape::hash();
    for (double v : {m_startAngle, m_endAngle, m_startRadius, m_endRadius})
        appendValue(h, v);
    // Casting to a fixed width keeps the hashed bytes independent of the sizes of int and bool.
    appendValue(h, qint32(m_count));
    appendValue(h, qint32(m_addLast ? 1 : 0));
    return h;
}

QVector<ShapeIP> RadialArrayCloneShape::generateShapes(const QVector<ShapeIP> &children) const
{
    QVector<ShapeIP> result;
    const RadialRamp ramp{m_startAngle, m_endAngle, m_startRadius, m_endRadius, m_count, m_addLast};
    const int n = ramp.steps();
    // The product is taken in double because two large ints could overflow. Above the limit the
    // result is empty, not shortened.
    if (children.isEmpty() || n < 1 || double(n) * children.size() > kMaxCopies)
        return result;
    // Taken once from the untouched children, so all steps turn about one point.
    const QPointF c = centreOf(children);
    for (int i = 0; i < n; ++i) {
        const QTransform place = ramp.placement(i, c);
        // Turns by the copy's angle about (0.5, 0.5), the middle of the unit square, not about its
        // corner.
        const QTransform styleTurn = QTransform().translate(0.5, 0.5).rotate(ramp.angle(i)).translate(-0.5, -0.5);
        for (const ShapeIP &child : children) {
            if (!child)
                continue;
            ShapeIP copy(child->clone());
            copy->transformShape(place);
            // Cloned after transformShape(), which may itself replace the style, and before the
            // turn, since the style can be shared with the child.
            IntrusivePointer<Style> own(copy->style()->clone());
            own->transform(styleTurn);
            copy->setStyle(own);
            result.append(copy);
        }
    }
    return result;
}

} // namespace Linewright
} // namespace Oberline
