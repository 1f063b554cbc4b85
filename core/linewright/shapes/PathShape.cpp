/*
 * Stores free-form geometry as a list of knot paths and converts it to and from QPainterPath.
 * Painter paths come in through addPainterPath(), which splits them into contours, and go out
 * through addContourPath(), which both toPainterPath() overloads use. The list may hold null
 * entries, so code that walks it has to test for them. Transforms go straight into the knots, and
 * the pen width follows by way of a cloned style.
 */
#include "shapes/PathShape.h"

#include "shapes/Style.h"

#include <QPainter>

#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

QPointF qp(const TPoint2D<float> &p)
{
    return QPointF(p.x, p.y);
}

// Adds one contour as cubics, each running from the out handle of one knot to the in handle of the
// next. With selectedMove set, selected knots are moved on copies, so the stored path stays as it
// is.
void addContourPath(QPainterPath &out, const Path &path, const QTransform *selectedMove)
{
    const int n = path.numKnots();
    if (n == 0)
        return;
    auto knot = [&](int i) {
        Path::Knot k = path.knot(i);
        if (selectedMove && k.isSelected())
            k.transform(*selectedMove);
        return k;
    };
    Path::Knot first = knot(0);
    Path::Knot previous = first;
    out.moveTo(qp(first.point));
    for (int i = 1; i < n; ++i) {
        const Path::Knot k = knot(i);
        out.cubicTo(qp(previous.out), qp(k.in), qp(k.point));
        previous = k;
    }
    if (path.isClosed()) {
        // The closing curve is drawn explicitly, because closeSubpath() alone would join the ends
        // with a straight line. After it the position is already the first point, so
        // closeSubpath() only marks the contour as closed.
        out.cubicTo(qp(previous.out), qp(first.in), qp(first.point));
        out.closeSubpath();
    }
}

// The scale a transform applies to lengths: exact for a uniform scale, the
// square root of the area factor for rotations, shears and uneven scales.
double scaleFactor(const QTransform &t)
{
    // This branch gives exactly 1.0 for an identity or a plain mirror, and transformShape() relies
    // on that to leave the style alone.
    if (t.m12() == 0.0 && t.m21() == 0.0 && std::abs(t.m11()) == std::abs(t.m22()))
        return std::abs(t.m11());
    // A scale of 2 by 8 has an area factor of 16 and so a length factor of 4.
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

} // namespace

PathShape::PathShape(Path *path)
{
    if (path)
        m_contours.append(IntrusivePointer<Path>(path));
}

PathShape::PathShape(IntrusivePointer<Path> path)
{
    if (path)
        m_contours.append(path);
}

PathShape::PathShape(const QVector<IntrusivePointer<Path>> &contours)
    : m_contours(contours)
{
}

PathShape::PathShape(const QPainterPath &path)
{
    addPainterPath(path);
}

PathShape::PathShape(const PathShape &other)
    : Shape(other)
{
    // Paths are cloned so that editing the knots of one shape doesn't move the other's; null
    // entries are kept to preserve the contour indexes.
    for (const IntrusivePointer<Path> &p : other.m_contours)
        m_contours.append(p ? IntrusivePointer<Path>(p->clone()) : p);
}

PathShape::~PathShape() = default;

UniquePointer<PathShape> PathShape::create()
{
    return UniquePointer<PathShape>(new PathShape);
}

UniquePointer<PathShape> PathShape::create(IntrusivePointer<Path> path)
{
    return UniquePointer<PathShape>(new PathShape(path));
}

UniquePointer<PathShape> PathShape::create(const QVector<IntrusivePointer<Path>> &contours)
{
    return UniquePointer<PathShape>(new PathShape(contours));
}

UniquePointer<PathShape> PathShape::create(const QPainterPath &path)
{
    return UniquePointer<PathShape>(new PathShape(path));
}

UniquePointer<PathShape> PathShape::clone() const
{
    return UniquePointer<PathShape>(static_cast<PathShape *>(virtualClone()));
}

Shape *PathShape::virtualClone() const
{
    return new PathShape(*this);
}

IntrusivePointer<Path> PathShape::contour(int index) const
{
    return index >= 0 && index < m_contours.size() ? m_contours.at(index) : IntrusivePointer<Path>();
}

void PathShape::addContour(IntrusivePointer<Path> path)
{
    m_contours.append(path);
}

void PathShape::removeContour(int index)
{
    if (index >= 0 && index < m_contours.size())
        m_contours.remove(index);
}

void PathShape::replaceContours(int index, int count, const QVector<IntrusivePointer<Path>> &replacement)
{
    if (index < 0 || count < 0 || index + count > m_contours.size())
        return;
    // The list is first resized by the difference, then the slots are overwritten. Replacing B in
    // A B C with X Y Z gives d = 2: two nulls go in before B, and the assignments cover them and
    // B, leaving A X Y Z C. An empty replacement just removes the range.
    const int d = replacement.size() - count;
    if (d >= 1)
        m_contours.insert(index, d, IntrusivePointer<Path>());
    else if (d < 0)
        m_contours.remove(index, -d);
    for (int j = 0; j < replacement.size(); ++j)
        m_contours[index + j] = replacement.at(j);
}

// Appends to the existing contours. A move-to starts a new path, and the one before it is stored
// at that moment or, for the last one, after the loop.
void PathShape::addPainterPath(const QPainterPath &pp)
{
    IntrusivePointer<Path> current;
    double startX = 0.0, startY = 0.0;
    const int n = pp.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = pp.elementAt(i);
        if (e.isMoveTo()) {
            if (current)
                m_contours.append(current);
            current = IntrusivePointer<Path>(Path::create());
            current->addPoint(TPoint2D<float>(e.x, e.y));
            startX = e.x;
            startY = e.y;
        } else if (e.isLineTo()) {
            if (!current)
                continue;
            current->addPoint(TPoint2D<float>(e.x, e.y));
            // Coming back to the exact start closes the contour; QPainterPath::closeSubpath() adds
            // such a line when the ends differ. The comparison uses the doubles of the move-to,
            // not the float knots.
            if (e.x == startX && e.y == startY)
                current->setClosed(true);
        } else if (e.isCurveTo()) {
            // A curve takes three elements: this one is the first control point, the next two are
            // the second control point and the end. Skipping two keeps the loop from reading those
            // as separate elements.
            if (!current || i + 2 >= n) {
                i += 2;
                continue;
            }
            const QPainterPath::Element c2 = pp.elementAt(i + 1);
            const QPainterPath::Element end = pp.elementAt(i + 2);
            i += 2;
            const TPoint2D<float> last = current->knot(current->numKnots() - 1).point;
            current->addSegment(TCubicBezier<float>(last, TPoint2D<float>(e.x, e.y), TPoint2D<float>(c2.x, c2.y),
                                                    TPoint2D<float>(end.x, end.y)),
                                false);
            if (end.x == startX && end.y == startY)
                current->setClosed(true);
        }
    }
    if (current)
        m_contours.append(current);
}

QPainterPath PathShape::toPainterPath() const
{
    QPainterPath out;
    for (const IntrusivePointer<Path> &p : m_contours) {
        if (p)
            addContourPath(out, *p, nullptr);
    }
    out.setFillRule(style()->fillRule());
    return out;
}

QPainterPath PathShape::toPainterPath(const QTransform &transform) const
{
    QPainterPath out;
    for (const IntrusivePointer<Path> &p : m_contours) {
        if (p)
            addContourPath(out, *p, &transform);
    }
    return out;
}

UniquePointer<Shape> PathShape::simplify() const
{
    return UniquePointer<Shape>(virtualClone());
}

void PathShape::paint(QPainter &painter)
{
    style()->paintShape(painter, ShapeIP(this));
}

void PathShape::highlight(QPainter &painter)
{
    const QColor color = painter.pen().color();
    for (const IntrusivePointer<Path> &path : m_contours) {
        if (!path || path->numKnots() == 0)
            continue;
        const QTransform saved = painter.transform();
        // Points are mapped through the saved transform and drawn without one, so line widths and
        // markers keep their size at any zoom.
        painter.setTransform(QTransform());
        // Knots of the previous contour leave a brush set, which would fill the segments drawn
        // next.
        painter.setBrush(Qt::NoBrush);
        const QPen thin(color, 1);
        const QPen thick(QBrush(color, Qt::SolidPattern), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        bool outSelected = path->knot(0).isOutSelected();
        for (int i = 0; i < path->numSegments(); ++i) {
            const Path::Knot &next = path->knot(i + 1);
            // A segment is thick only when the handles at both of its ends are selected;
            // outSelected carries the near one over from the previous knot.
            painter.setPen(outSelected && next.isInSelected() ? thick : thin);
            TCubicBezier<float> c = path->segment(i);
            c.transform(saved);
            QPainterPath seg(qp(c.p0));
            seg.cubicTo(qp(c.p1), qp(c.p2), qp(c.p3));
            painter.drawPath(seg);
            outSelected = next.isOutSelected();
        }
        for (int i = 0; i < path->numKnots(); ++i) {
            const Path::Knot &k = path->knot(i);
            const QPointF p = saved.map(qp(k.point));
            for (int side = 0; side < 2; ++side) {
                const bool selected = side == 0 ? k.isInSelected() : k.isOutSelected();
                if (!selected)
                    continue;
                const QPointF h = saved.map(qp(side == 0 ? k.in : k.out));
                painter.setPen(QPen(color));
                painter.drawLine(h, p);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QBrush(color, Qt::SolidPattern));
                painter.drawEllipse(QRectF(h.x() - 3, h.y() - 3, 6, 6));
            }
            if (k.isSelected()) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QBrush(color, Qt::SolidPattern));
            } else {
                painter.setPen(QPen(color));
                painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
            }
            const double x = p.x(), y = p.y();
            switch (k.type()) {
            case Path::Knot::Corner:
                painter.drawRect(QRectF(x - 4, y - 4, 8, 8));
                break;
            case Path::Knot::Cusp: {
                const QPointF diamond[4] = {QPointF(x, y - 5), QPointF(x - 5, y), QPointF(x, y + 5), QPointF(x + 5, y)};
                painter.drawPolygon(diamond, 4, Qt::OddEvenFill);
                break;
            }
            case Path::Knot::Smooth:
            case Path::Knot::Symmetric:
                painter.drawEllipse(QRectF(x - 4, y - 4, 8, 8));
                break;
            case Path::Knot::Seam: {
                const QPointF triangle[3] = {QPointF(x, y - 5), QPointF(x - 4, y + 3), QPointF(x + 4, y + 3)};
                painter.drawPolygon(triangle, 3, Qt::OddEvenFill);
                break;
            }
            default:
                break;
            }
        }
        painter.setTransform(saved);
    }
}

QRectF PathShape::boundingBox() const
{
    // The union of QRectF ignores a null rectangle, so the first contour sets the bounds and a
    // shape without contours returns a null one.
    QRectF r;
    for (const IntrusivePointer<Path> &p : m_contours) {
        if (p)
            r = r | p->boundingBox();
    }
    return r;
}

bool PathShape::hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info)
{
    // Later contours win where several are hit, and a hit on a path wins over one on the filled
    // body, which is reported as contour 0.
    for (int i = m_contours.size() - 1; i >= 0; --i) {
        const IntrusivePointer<Path> &p = m_contours.at(i);
        if (p && p->hitTest(point, context, info)) {
            info.shape = ShapeIP(this);
            info.contour = i;
            return true;
        }
    }
    if (contains(m_contours, point, style()->fillRule())) {
        info.kind = HitInfo::Body;
        info.shape = ShapeIP(this);
        info.contour = 0;
        return true;
    }
    return false;
}

void PathShape::transformShape(const QTransform &transform)
{
    // Moves the knots in place, so another holder of the same path sees the change too.
    for (const IntrusivePointer<Path> &p : m_contours) {
        if (p)
            p->transform(transform);
    }
    const double s = scaleFactor(transform);
    // With a factor of 1 the style pointer is kept; a pen of 1.5 under a scale of 2 becomes 3. A
    // NaN or infinite factor leaves the width alone.
    if (s != 1.0 && std::isfinite(s)) {
        // Scaled on a copy: the style may be shared with other shapes.
        IntrusivePointer<Style> scaled(style()->clone());
        scaled->setPenWidth(float(scaled->penWidth() * s));
        setStyle(scaled);
    }
}

IntrusivePointer<PathShape> PathShape::asPathShape() const
{
    // Hands out this very shape, not a copy, so changes made through the result reach it even when
    // it was const here; toPathShape() returns a copy.
    return IntrusivePointer<PathShape>(const_cast<PathShape *>(this));
}

IntrusivePointer<PathShape> PathShape::asPathShape()
{
    return IntrusivePointer<PathShape>(this);
}

UniquePointer<PathShape> PathShape::toPathShape() const
{
    return clone();
}

QString PathShape::typeName() const
{
    return m_contours.size() < 2 ? QStringLiteral("Path") : QStringLiteral("Compound Path");
}

Oberline::Base::Hash PathShape::hash() const
{
    Oberline::Base::Hash h = Shape::hash();
    for (const IntrusivePointer<Path> &p : m_contours) {
        if (p)
            h.appendHash(p->hash());
    }
    return h;
}

UniquePointer<PathShape> primitivePathShape(const Shape &primitive, IntrusivePointer<Path> path)
{
    UniquePointer<PathShape> shape = PathShape::create(path);
    // The order matters: transformShape() may swap in a cloned style with a scaled pen, and
    // setting the style afterwards leaves the primitive's own one in place. The path is moved in
    // place, so pass one that nothing else uses.
    shape->transformShape(primitive.transform());
    shape->setStyle(primitive.style());
    return shape;
}

} // namespace Linewright
} // namespace Oberline
