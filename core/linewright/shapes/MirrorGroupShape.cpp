/*
 * Implements a group that shows its children turned and mirrored about a centre. The centre, angle
 * and axis count are edited through property indices 6 to 8, feed the hash, and are read by
 * generateShapes(), which builds transformed copies and leaves the children untouched. Other
 * property indices go to Shape.
 */
#include "shapes/MirrorGroupShape.h"

#include "shapes/PointProperty.h"

#include <QPainter>

namespace Oberline {
namespace Linewright {

namespace {

using namespace Oberline::PropertyUI;

// Copies are made eagerly; counts beyond this are clipped.
const int kMaxCopies = 100000;

} // namespace

// ---- MirrorGroupShape

UniquePointer<MirrorGroupShape> MirrorGroupShape::create(QPointF centre, double angle, int axes)
{
    return UniquePointer<MirrorGroupShape>(new MirrorGroupShape(centre, angle, axes));
}

UniquePointer<MirrorGroupShape> MirrorGroupShape::clone() const
{
    return UniquePointer<MirrorGroupShape>(static_cast<MirrorGroupShape *>(virtualClone()));
}

Shape *MirrorGroupShape::virtualClone() const
{
    return new MirrorGroupShape(*this);
}

PropertyList *MirrorGroupShape::propertyList() const
{
    // Only these three: the list is not chained to the shape's.
    static PropertyList *const list = [] {
        // Built on the first call and shared by all mirror groups. The indices must agree with the
        // cases in setProperty() and property().
        PropertyList *l = new PropertyList;
        l->addProperty(6, new Property("centre", "Centre", kPropertyTypePointF, 0.0, 10000.0, 0.0));
        l->addProperty(7, new Property("angle", "Angle", kPropertyTypeFloat, 0, 360, 0));
        l->addProperty(8, new Property("axes", "Axes", kPropertyTypeInteger, 1, 8, 1));
        return l;
    }();
    return list;
}

void MirrorGroupShape::setProperty(int index, const QVariant &value)
{
    switch (index) {
    case 6:
        m_centre = pointFromVariant(value).toPointF();
        return;
    case 7:
        m_angle = value.toDouble();
        return;
    case 8:
        // The value is stored without applying the list's range of 1 to 8. QVariant gives 0 for
        // what it cannot convert, and generateShapes() then returns nothing.
        m_axes = value.toInt();
        return;
    default:
        Shape::setProperty(index, value);
    }
}

QVariant MirrorGroupShape::property(int index) const
{
    switch (index) {
    case 6:
        return m_centre;
    case 7:
        return m_angle;
    case 8:
        return m_axes;
    default:
        return Shape::property(index);
    }
}

UniquePointer<Shape> MirrorGroupShape::simplify() const
{
    return UniquePointer<Shape>(virtualClone());
}

void MirrorGroupShape::paint(QPainter &painter)
{
    SmartGroup::paint(painter);
}

void MirrorGroupShape::highlight(QPainter &painter)
{
    CompoundShape::highlight(painter);
    // Lines are 180 / m_axes degrees apart, because a line turned by 180 degrees falls on itself:
    // three axes give lines at m_angle plus 0, 60 and 120.
    for (int i = 0; i < m_axes && i < kMaxCopies; ++i) {
        painter.setTransform(
            QTransform().translate(m_centre.x(), m_centre.y()).rotate(m_angle).rotate(i * 180.0 / m_axes), false);
        painter.setPen(QPen(QBrush(Qt::red), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawLine(QPointF(-10000, 0), QPointF(10000, 0));
    }
}

QString MirrorGroupShape::typeName() const
{
    return QStringLiteral("Transform Group");
}

Oberline::Base::Hash MirrorGroupShape::hash() const
{
    // The parameters are added to the base hash so that changing one of them changes the hash even
    // if the children stay the same.
    Oberline::Base::Hash h = CompoundShape::hash();
    for (double v : {m_centre.x(), m_centre.y(), m_angle})
        h.appendBytes(&v, 8);
    h.appendBytes(&m_axes, 4);
    return h;
}

QVector<ShapeIP> MirrorGroupShape::generateShapes(const QVector<ShapeIP> &children) const
{
    QVector<ShapeIP> result;
    // Each axis gives a turned copy and a mirrored one. Zero or negative axes end at the check
    // below, before anything divides by m_axes.
    const int n = 2 * std::min(m_axes, kMaxCopies);
    if (n < 1)
        return result;
    for (int i = 0; i < n; ++i) {
        QTransform m;
        m.translate(m_centre.x(), m_centre.y());
        m.rotate(m_angle);
        // The integer division pairs the copies: with three axes, i = 0 and 1 turn by 0 degrees, 2
        // and 3 by 120, 4 and 5 by 240, on top of m_angle. The odd one of each pair is flipped
        // first.
        m.rotate((i / 2) * 360.0 / m_axes);
        if (i % 2 == 1)
            m.scale(1.0, -1.0);
        // QTransform applies the step written last to a point first. This moves the centre to the
        // origin, so the flip and the turns happen around it before the first translate moves it
        // back.
        m.translate(-m_centre.x(), -m_centre.y());
        for (const ShapeIP &child : children) {
            if (!child)
                continue;
            // The transform goes to a clone, as the children are shared with the caller and serve
            // again in the next round.
            ShapeIP copy(child->clone());
            copy->transformShape(m);
            result.append(copy);
        }
    }
    return result;
}

} // namespace Linewright
} // namespace Oberline
