/*
 * Implements a group that adds offset or stroked outlines to copies of its children. The settings
 * are edited through a shared property list and all enter the hash. generateShapes() reads them,
 * asks each child for its path form and runs every contour through a PathStroker. The children
 * themselves are not modified.
 */
#include "shapes/OffsetShape.h"

#include "geometry/PathStroker.h"
#include "shapes/PathShape.h"
#include "shapes/PointProperty.h"

namespace Oberline {
namespace Linewright {

namespace {

using namespace Oberline::PropertyUI;

// Iterations beyond this are clipped: each one outlines every child again.
const int kMaxIterations = 1000;

// Hashes the raw bytes of v, so T must be a plain value without padding. Callers cast enums, ints
// and bools to qint32 to fix the width at four bytes.
template <typename T>
void appendValue(Oberline::Base::Hash &h, T v)
{
    h.appendBytes(&v, sizeof(T));
}

} // namespace

UniquePointer<OffsetShape> OffsetShape::create()
{
    return UniquePointer<OffsetShape>(new OffsetShape);
}

UniquePointer<OffsetShape> OffsetShape::clone() const
{
    return UniquePointer<OffsetShape>(static_cast<OffsetShape *>(virtualClone()));
}

Shape *OffsetShape::virtualClone() const
{
    return new OffsetShape(*this);
}

PropertyList *OffsetShape::propertyList() const
{
    // Built once and shared by all offset shapes. The captured this serves only to fetch the base
    // list during that first call; the properties hold member pointers, not this object.
    static PropertyList *const list = [this] {
        using O = OffsetShape;
        PropertyList *l = new PropertyList;
        // Chains the list of Shape, so the common properties stay reachable beside the ones added
        // here.
        l->setNextPropertyList(Shape::propertyList());
        l->add(makeEnumProperty<O::Mode, O>("offsetMode", "Mode", &O::mode, &O::setMode))
            .withEnumeration({"Left", 0, "Right", 1, "Inside", 2, "Outside", 3, "Stroke", 4});
        l->add(makeValueProperty<double, O>("offset", "Offset", &O::offset, &O::setOffset))
            .withRange(-1000.0, 1000.0)
            .withDefaultValue(0.0);
        TPropertyBase *join
            = makeEnumProperty<Qt::PenJoinStyle, O>("joinStyle", "Join", &O::joinStyle, &O::setJoinStyle);
        QtJoinStyleProperty(join);
        l->add(join);
        TPropertyBase *cap = makeEnumProperty<Qt::PenCapStyle, O>("capStyle", "Cap", &O::capStyle, &O::setCapStyle);
        QtCapStyleProperty(cap);
        l->add(cap);
        // The range of 1 to 20 is what the property offers; generateShapes() has its own, wider
        // limit.
        l->add(makeValueProperty<int, O>("iterations", "Iterations", &O::iterations, &O::setIterations))
            .withRange(1, 20)
            .withDefaultValue(1);
        l->add(makeProperty<bool, O>("includeOriginal", "Include Original", kPropertyTypeBoolean, &O::includeOriginal,
                                     &O::setIncludeOriginal));
        return l;
    }();
    return list;
}

QString OffsetShape::typeName() const
{
    return QStringLiteral("OffsetShape");
}

Oberline::Base::Hash OffsetShape::hash() const
{
    Oberline::Base::Hash h = CompoundShape::hash();
    appendValue(h, qint32(m_mode));
    appendValue(h, m_offset);
    appendValue(h, qint32(m_joinStyle));
    appendValue(h, qint32(m_capStyle));
    appendValue(h, qint32(m_iterations));
    appendValue(h, qint32(m_includeOriginal ? 1 : 0));
    return h;
}

QVector<ShapeIP> OffsetShape::generateShapes(const QVector<ShapeIP> &children) const
{
    QVector<ShapeIP> result;
    // Below one iteration the group yields nothing at all, not even copies of the children.
    if (m_iterations < 1)
        return result;
    const int iterations = std::min(m_iterations, kMaxIterations);
    // Counts down so that the largest multiple comes first in the result: in Stroke mode, three
    // iterations with offset 5 use 15, then 10, then 5.
    for (int k = iterations; k >= 1; --k) {
        for (const ShapeIP &s : children) {
            if (!s)
                continue;
            result.append(ShapeIP(s->clone()));
            // A child without a path form (a group, an image) has no outline:
            // only its copies appear.
            const UniquePointer<PathShape> form = s->toPathShape();
            if (form) {
                UniquePointer<PathShape> outline = PathShape::create();
                outline->setStyle(s->style());
                for (const IntrusivePointer<Path> &p : form->contours()) {
                    if (!p)
                        continue;
                    if (m_mode == Stroke) {
                        const PathStroker stroker(k * m_offset, m_joinStyle, m_capStyle);
                        // Stroking one contour can give several, and all of them go into the same
                        // outline shape.
                        for (const IntrusivePointer<Path> &c : stroker.createStroke(p))
                            outline->addContour(c);
                    } else {
                        // True means the right-hand side, seen along the direction of the contour.
                        // Left keeps false.
                        bool side = m_mode == Right;
                        // The inside of a clockwise contour is on its right, so direction picks
                        // the side. With offset 5, Inside passes 5 for a clockwise contour and -5
                        // for the other direction; Outside does the reverse. A negative offset
                        // swaps the sides.
                        if (m_mode == Inside)
                            side = p->isClockwise();
                        else if (m_mode == Outside)
                            side = !p->isClockwise();
                        const PathStroker stroker(side ? m_offset : -m_offset, m_joinStyle, m_capStyle);
                        outline->addContour(stroker.createOffsetPath(p));
                    }
                }
                result.append(ShapeIP(outline));
            }
            // k is 1 only in the last round, so this copy is added once per child, however many
            // iterations there are, and follows that child's outline.
            if (m_includeOriginal && k == 1)
                result.append(ShapeIP(s->clone()));
        }
    }
    return result;
}

} // namespace Linewright
} // namespace Oberline
