/*
 * Joins transformed copies of one contour into a single closed outline. The ramp in m_ramp is the
 * state shared by the whole class: properties and handles edit it, the hash covers it, and
 * generateShapes reads it to place the copies. Cloning goes through virtualClone, which copies the
 * object with its ramp.
 */
#include "shapes/SymmetryPath.h"

#include "shapes/PathShape.h"

namespace Oberline {
namespace Linewright {

namespace {

using namespace Oberline::PropertyUI;

// Copies joined into one outline; beyond this the count is clipped.
const int kMaxCopies = 10000;

} // namespace

UniquePointer<SymmetryPath> SymmetryPath::create()
{
    return UniquePointer<SymmetryPath>(new SymmetryPath);
}

UniquePointer<SymmetryPath> SymmetryPath::clone() const
{
    return UniquePointer<SymmetryPath>(static_cast<SymmetryPath *>(virtualClone()));
}

Shape *SymmetryPath::virtualClone() const
{
    return new SymmetryPath(*this);
}

PropertyList *SymmetryPath::propertyList() const
{
    // Built on the first call and then shared by every instance; the lambda captures this just to
    // call Shape::propertyList().
    static PropertyList *const list = [this] {
        PropertyList *l = new PropertyList;
        l->setNextPropertyList(Shape::propertyList());
        // Keys 6 to 11 must match the cases in setProperty and property. The ranges live in the
        // list alone: setProperty stores the number it is given.
        l->addProperty(6, new Property("startAngle", "Start Angle", kPropertyTypeFloat, 0, 360, 0));
        l->addProperty(7, new Property("endAngle", "End Angle", kPropertyTypeFloat, 0, 1080, 0));
        l->addProperty(8, new Property("startRadius", "Start Radius", kPropertyTypeFloat, 0, 1000, 100));
        l->addProperty(9, new Property("endRadius", "End Radius", kPropertyTypeFloat, -1000, 1000, 0));
        l->addProperty(10, new Property("count", "Count", kPropertyTypeInteger, 0, 100, 10));
        l->addProperty(11, new Property("addLast", "Add Last", kPropertyTypeBoolean));
        return l;
    }();
    return list;
}

// Indices 6 to 11 are this class's, after the six of the shape base.
void SymmetryPath::setProperty(int index, const QVariant &value)
{
    switch (index) {
    case 6:
        m_ramp.startAngle = value.toDouble();
        return;
    case 7:
        m_ramp.endAngle = value.toDouble();
        return;
    case 8:
        m_ramp.startRadius = value.toDouble();
        return;
    case 9:
        m_ramp.endRadius = value.toDouble();
        return;
    case 10:
        // A value that cannot be converted becomes 0, and a count below 2 makes generateShapes
        // return nothing.
        m_ramp.count = value.toInt();
        return;
    case 11:
        m_ramp.addLast = value.toBool();
        return;
    default:
        Shape::setProperty(index, value);
    }
}

QVariant SymmetryPath::property(int index) const
{
    switch (index) {
    case 6:
        return m_ramp.startAngle;
    case 7:
        return m_ramp.endAngle;
    case 8:
        return m_ramp.startRadius;
    case 9:
        return m_ramp.endRadius;
    case 10:
        return m_ramp.count;
    case 11:
        return m_ramp.addLast;
    default:
        return Shape::property(index);
    }
}

void SymmetryPath::setHandlePos(int index, const TPoint2D<float> &p)
{
    // handlePos(0) is evaluated before the ramp changes, so the ramp is handed the old position of
    // handle 0.
    m_ramp.setHandlePos(index, p, handlePos(0));
}

TPoint2D<float> SymmetryPath::handlePos(int index) const
{
    TPoint2D<float> c(0, 0);
    // With no shapes or fewer than two copies the centre stays at (0, 0). Otherwise it is the
    // middle of the joint box: x 10 and width 20 give 20.
    if (numShapes() >= 1 && m_ramp.count >= 2) {
        const QRectF b = Linewright::boundingBox(shapes());
        c = TPoint2D<float>(b.x() + b.width() * 0.5, b.y() + b.height() * 0.5);
    }
    return m_ramp.handlePos(index, c);
}

int SymmetryPath::numHandles() const
{
    return 3;
}

QString SymmetryPath::typeName() const
{
    return QStringLiteral("Symmetry Path");
}

Oberline::Base::Hash SymmetryPath::hash() const
{
    Oberline::Base::Hash h = CompoundShape::hash();
    // Raw bytes are hashed, so order and width are part of the result. A new ramp field has to be
    // added here, or a change to it leaves the hash as it was.
    for (double v : {m_ramp.startAngle, m_ramp.endAngle, m_ramp.startRadius, m_ramp.endRadius})
        h.appendBytes(&v, 8);
    const qint32 count = m_ramp.count, addLast = m_ramp.addLast ? 1 : 0;
    h.appendBytes(&count, 4);
    h.appendBytes(&addLast, 4);
    return h;
}

QVector<ShapeIP> SymmetryPath::generateShapes(const QVector<ShapeIP> &children) const
{
    QVector<ShapeIP> result;
    if (children.isEmpty() || m_ramp.count < 2 || !children.first())
        return result;
    const IntrusivePointer<PathShape> source = children.first()->asPathShape();
    if (!source || source->numContours() < 1 || !source->contour(0))
        return result;
    const IntrusivePointer<Path> contour = source->contour(0);
    const QRectF b = source->boundingBox();
    // The centre comes from the box of the path shape, although only its first contour is copied.
    const QPointF c(b.x() + b.width() * 0.5, b.y() + b.height() * 0.5);
    IntrusivePointer<Path> outline(Path::create());
    const int n = std::min(m_ramp.steps(), kMaxCopies);
    for (int i = 0; i < n; ++i) {
        // Each copy starts from the untouched contour, because transform works in place and
        // placement(i, c) is the full placement of copy i, not a step from the one before.
        IntrusivePointer<Path> copy(contour->clone());
        copy->transform(m_ramp.placement(i, c));
        outline->append(copy, true);
    }
    outline->setClosed(true, Path::MergeEnds | Path::KeepClosingCurve);
    UniquePointer<PathShape> shape = PathShape::create(outline);
    // The outline takes this object's style, not that of the child it was made from.
    shape->setStyle(style());
    result.append(ShapeIP(shape));
    return result;
}

} // namespace Linewright
} // namespace Oberline
