/*
 * Generates copies of the source shapes along a guide outline. generateShapes takes the first
 * child as the guide and the rest as sources, walks the guide's first contour to collect the
 * stops, then clones every source at every stop with a transform built from the position, the
 * tangent and the angle and scale ramps. The children themselves are left as they are. The
 * settings it reads are also exposed as properties and added to the hash.
 */
#include "shapes/CloneAlongPathShape.h"

#include "geometry/PathFlatIterator.h"
#include "shapes/PathShape.h"
#include "shapes/PointProperty.h"

#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

using namespace Oberline::PropertyUI;

const double kPi = 3.141592653589793;
// Copies beyond this are not made: a tiny step on a long guide would never end.
const int kMaxCopies = 100000;

// Hashes the raw bytes of v, so T must be a plain value with no padding or pointers.
template <typename T>
void appendValue(Oberline::Base::Hash &h, T v)
{
    h.appendBytes(&v, sizeof(T));
}

} // namespace

UniquePointer<CloneAlongPathShape> CloneAlongPathShape::create()
{
    return create(0);
}

UniquePointer<CloneAlongPathShape> CloneAlongPathShape::create(int count)
{
    return UniquePointer<CloneAlongPathShape>(new CloneAlongPathShape(count));
}

UniquePointer<CloneAlongPathShape> CloneAlongPathShape::clone() const
{
    return UniquePointer<CloneAlongPathShape>(static_cast<CloneAlongPathShape *>(virtualClone()));
}

Shape *CloneAlongPathShape::virtualClone() const
{
    return new CloneAlongPathShape(*this);
}

PropertyList *CloneAlongPathShape::propertyList() const
{
    // One list serves all instances and is built on the first call. The ranges belong to the
    // properties; the setters themselves do not clamp.
    static PropertyList *const list = [this] {
        using C = CloneAlongPathShape;
        PropertyList *l = new PropertyList;
        l->setNextPropertyList(Shape::propertyList());
        l->add(makeValueProperty<double, C>("spacing", "Spacing", &C::spacing, &C::setSpacing))
            .withRange(0.0, 1000.0)
            .withDefaultValue(30.0);
        l->add(makeValueProperty<int, C>("count", "Count", &C::count, &C::setCount))
            .withRange(0, 1000)
            .withDefaultValue(3);
        l->add(makeProperty<bool, C>("rotate", "Rotate", kPropertyTypeBoolean, &C::rotate, &C::setRotate));
        l->add(makeValueProperty<double, C>("startAngle", "Start Angle", &C::startAngle, &C::setStartAngle))
            .withRange(0.0, 360.0)
            .withDefaultValue(0.0);
        l->add(makeValueProperty<double, C>("endAngle", "End Angle", &C::endAngle, &C::setEndAngle))
            .withRange(0.0, 360.0)
            .withDefaultValue(0.0);
        l->add(makeValueProperty<double, C>("startScale", "Start Scale", &C::startScale, &C::setStartScale))
            .withRange(0.0, 10.0)
            .withDefaultValue(1.0);
        l->add(makeValueProperty<double, C>("endScale", "End Scale", &C::endScale, &C::setEndScale))
            .withRange(0.0, 10.0)
            .withDefaultValue(1.0);
        return l;
    }();
    return list;
}

QString CloneAlongPathShape::typeName() const
{
    return QStringLiteral("CloneAlongPath");
}

Oberline::Base::Hash CloneAlongPathShape::hash() const
{
    // Every setting that affects the copies is added here, so a new one needs its own line.
    Oberline::Base::Hash h = CompoundShape::hash();
    appendValue(h, m_spacing);
    appendValue(h, qint32(m_count));
    appendValue(h, qint32(m_rotate ? 1 : 0));
    for (double v : {m_startAngle, m_endAngle, m_startScale, m_endScale})
        appendValue(h, v);
    return h;
}

QVector<ShapeIP> CloneAlongPathShape::generateShapes(const QVector<ShapeIP> &children) const
{
    QVector<ShapeIP> result;
    if (children.size() < 2 || !children.first())
        return result;
    const UniquePointer<PathShape> guide = children.first()->toPathShape();
    if (!guide || guide->numContours() < 1 || !guide->contour(0))
        return result;
    const QVector<ShapeIP> sources = children.mid(1);
    // The sources are centred by their joint box, so several of them keep their arrangement
    // relative to one another at each stop.
    const QRectF box = Linewright::boundingBox(sources);
    const TPoint2D<float> c(box.x() + box.width() * 0.5, box.y() + box.height() * 0.5);
    const IntrusivePointer<Path> contour = guide->contour(0);
    // A non-zero count overrides the spacing: a contour 300 long with a count of 3 gives a step of
    // 100. A zero step, from zero spacing or an empty contour, becomes 1 so that the walk can
    // advance.
    double step = m_spacing;
    if (m_count != 0)
        step = contour->length() / m_count;
    if (step == 0.0)
        step = 1.0;
    // Count the stops first: in spacing mode the ramp runs over the copies
    // actually placed (a ramp over count would divide by zero).
    QVector<double> parameters;
    for (PathFlatIterator it(contour, step); !it.atEnd() && parameters.size() < kMaxCopies; ++it)
        parameters.append(it.parameter());
    const int placed = parameters.size();
    // The ramp starts at 0 and moves by 1/divisor per stop. With 5 copies placed in spacing mode t
    // runs 0, 0.2, 0.4, 0.6, 0.8, so the last copy stops short of the end values.
    const double divisor = m_count != 0 ? double(m_count) : double(placed);
    for (int i = 0; i < placed; ++i) {
        const double t = divisor > 0.0 ? i / divisor : 0.0;
        const TPoint2D<float> p = contour->pointAtParameter(parameters[i]);
        // QTransform applies the last call first: a source is moved so that the joint centre is at
        // the origin, then rotated, scaled and finally carried to the stop. Another order would
        // swing the copies around the wrong point.
        QTransform place;
        place.translate(p.x, p.y);
        if (m_rotate) {
            const TPoint2D<float> tangent = contour->tangentAtParameter(parameters[i]);
            // The tangent's direction in degrees, added to the angle ramp: a tangent of (0, 1)
            // gives 90.
            const double direction = double(std::atan2(tangent.y, tangent.x) * 180.0f) / kPi;
            const double s = m_startScale + (m_endScale - m_startScale) * t;
            place.scale(s, s);
            place.rotate(m_startAngle + (m_endAngle - m_startAngle) * t + direction);
        }
        place.translate(-c.x, -c.y);
        for (const ShapeIP &source : sources) {
            if (!source)
                continue;
            ShapeIP copy(source->clone());
            copy->transformShape(place);
            result.append(copy);
        }
    }
    return result;
}

} // namespace Linewright
} // namespace Oberline
