/*
 * Implements a rectangle held as an origin plus a signed width and height in doubles. Edits arrive
 * through position and size or through two handles, and both routes write the same four fields
 * that the box, paths and hash read. boundingBox() alone normalizes a negative size; the other
 * methods pass the signed values on.
 */
#include "shapes/Rectangle.h"

#include "shapes/PathShape.h"
#include "shapes/PointProperty.h"

namespace Oberline {
namespace Linewright {

namespace {

using namespace Oberline::PropertyUI;

// Hashes the raw bytes, so equal values with different bits, such as 0.0 and -0.0, feed different
// input.
template <typename T>
void appendValue(Oberline::Base::Hash &h, T v)
{
    h.appendBytes(&v, sizeof(T));
}

} // namespace

Rectangle::Rectangle(double x, double y, double width, double height)
    : m_x(x)
    , m_y(y)
    , m_width(width)
    , m_height(height)
{
}

Rectangle::~Rectangle() = default;

UniquePointer<Rectangle> Rectangle::create()
{
    return UniquePointer<Rectangle>(new Rectangle);
}

UniquePointer<Rectangle> Rectangle::create(double x, double y, double width, double height)
{
    return UniquePointer<Rectangle>(new Rectangle(x, y, width, height));
}

UniquePointer<Shape> Rectangle::clone() const
{
    return UniquePointer<Shape>(virtualClone());
}

Shape *Rectangle::virtualClone() const
{
    return new Rectangle(*this);
}

void Rectangle::setPosition(const TPoint2D<float> &p)
{
    m_x = p.x;
    m_y = p.y;
}

void Rectangle::setSize(const QSizeF &size)
{
    m_width = size.width();
    m_height = size.height();
}

PropertyList *Rectangle::propertyList() const
{
    // Built on first use and shared by all rectangles, so nothing in it may depend on one
    // instance. The qualified base call skips virtual dispatch; a plain propertyList() would enter
    // this initializer again.
    static PropertyList *const list = [this] {
        PropertyList *l = new PropertyList;
        l->setNextPropertyList(Shape::propertyList());
        l->add(makePointProperty<Rectangle>("position", "position", &Rectangle::position, &Rectangle::setPosition));
        l->add(
             makeProperty<QSizeF, Rectangle>("size", "size", kPropertyTypeSizeF, &Rectangle::size, &Rectangle::setSize))
            .withRange(0.0, 1000.0);
        return l;
    }();
    return list;
}

QRectF Rectangle::boundingBox() const
{
    // A rectangle at x 50 with width -30 yields a box at x 20 with width 30.
    return QRectF(m_x, m_y, m_width, m_height).normalized();
}

void Rectangle::setHandlePos(int index, const TPoint2D<float> &p)
{
    // Handle 1 resizes with the origin fixed: from origin (10, 10), dragging it to (60, 40) gives
    // 50 x 30. Any other index moves the origin and keeps the size, so the far corner moves too.
    if (index == 1) {
        m_width = p.x - m_x;
        m_height = p.y - m_y;
    } else {
        m_x = p.x;
        m_y = p.y;
    }
}

TPoint2D<float> Rectangle::handlePos(int index) const
{
    return index == 1 ? TPoint2D<float>(m_x + m_width, m_y + m_height) : TPoint2D<float>(m_x, m_y);
}

int Rectangle::numHandles() const
{
    return 2;
}

UniquePointer<PathShape> Rectangle::toPathShape() const
{
    IntrusivePointer<Path> path(Path::create());
    path->addRectangle(m_x, m_y, m_width, m_height);
    path->setClosed(true, Path::KeepClosingCurve);
    return primitivePathShape(*this, path);
}

QPainterPath Rectangle::toPainterPath() const
{
    QPainterPath p;
    p.addRect(QRectF(m_x, m_y, m_width, m_height));
    return p;
}

QString Rectangle::typeName() const
{
    return QStringLiteral("Rectangle");
}

Oberline::Base::Hash Rectangle::hash() const
{
    // The geometry changes the picture, so it is part of the hash.
    Oberline::Base::Hash h = Shape::hash();
    for (double v : {m_x, m_y, m_width, m_height})
        appendValue(h, v);
    return h;
}

} // namespace Linewright
} // namespace Oberline
