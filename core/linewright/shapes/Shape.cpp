/*
 * Provides the common state and default behaviour of scene elements: style, transform, flags,
 * naming and the link to the parent. The geometry defaults build on each other, from toPathShape()
 * to toPainterPath() to boundingBox() and then hit testing, so a subclass that overrides one step
 * feeds the later ones. Constructors and destructor keep a process-wide count, and identifiers are
 * looked up in one shared index.
 */
#include "shapes/Shape.h"

#include "shapes/CompoundShape.h"
#include "shapes/Layer.h"
#include "shapes/PathShape.h"
#include "shapes/Style.h"
#include "shapes/UniqueNameIndex.h"

#include <QPainter>

#include <atomic>
#include <cstdint>
#include <cstdio>

namespace Oberline {
namespace Linewright {

namespace {

using namespace Oberline::PropertyUI;

// Both constructors add one and the destructor takes one off; atomic so that shapes made on
// different threads are counted correctly.
std::atomic<int> liveShapes{0};

PropertyList *buildShapeList()
{
    PropertyList *list = new PropertyList;
    list->add(makeProperty<bool, Shape>("locked", "Locked", kPropertyTypeBoolean, &Shape::isLocked, &Shape::setLocked));
    list->add(
        makeProperty<bool, Shape>("visible", "Visible", kPropertyTypeBoolean, &Shape::isVisible, &Shape::setVisible));
    list->add(makeProperty<bool, Shape>("selectable", "Selectable", kPropertyTypeBoolean, &Shape::isSelectable,
                                        &Shape::setSelectable));
    list->add(makeProperty<bool, Shape>("folded", "Folded", kPropertyTypeBoolean, &Shape::isFolded, &Shape::setFolded));
    list->add(makeProperty<QString, Shape>("identifier", "Identifier", kPropertyTypeString, &Shape::identifier,
                                           &Shape::setIdentifier));
    list->add(makeProperty<QString, Shape>("name", "Name", kPropertyTypeString, &Shape::name, &Shape::setName));
    return list;
}

} // namespace

IntrusivePointer<Style> Shape::defaultStyle()
{
    // Lives until the process ends; a function-level static starts thread-safely.
    static const IntrusivePointer<Style> style = [] {
        QPen pen(QBrush(Qt::black, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::SvgMiterJoin);
        // QPen starts with a miter limit of 2; 4 is the initial value in SVG.
        pen.setMiterLimit(4.0);
        return IntrusivePointer<Style>(Style::create(pen, QBrush(Qt::white, Qt::SolidPattern)));
    }();
    return style;
}

Shape::Shape()
    : m_style(defaultStyle())
{
    ++liveShapes;
}

// The copy shares the style object and leaves m_identifier empty, because an identifier belongs to
// one shape in the index; identifier() assigns a new one on demand. The base classes are
// default-constructed, so the reference count starts afresh.
Shape::Shape(const Shape &other)
    : QSharedData()
    , Properties()
    , m_selectable(other.m_selectable)
    , m_visible(other.m_visible)
    , m_locked(other.m_locked)
    , m_folded(other.m_folded)
    , m_style(other.m_style)
    , m_transform(other.m_transform)
    , m_inverseTransform(other.m_inverseTransform)
    , m_name(other.m_name)
    , m_parent(other.m_parent)
{
    ++liveShapes;
}

Shape::~Shape()
{
    // Without this the index would keep a pointer to a destroyed shape.
    if (!m_identifier.isEmpty())
        uniqueNameIndex()->remove(m_identifier);
    --liveShapes;
}

UniqueNameIndex *Shape::uniqueNameIndex()
{
    // Never deleted, so shapes destroyed during static teardown can still unregister.
    static UniqueNameIndex *const index = new UniqueNameIndex;
    return index;
}

int Shape::Count()
{
    return liveShapes.load();
}

PropertyList *Shape::propertyList() const
{
    static PropertyList *const list = buildShapeList();
    return list;
}

UniquePointer<Shape> Shape::simplify() const
{
    return UniquePointer<Shape>();
}

QVector<ShapeIP> Shape::outputShapes()
{
    return {ShapeIP(this)};
}

// A plain shape has no children. A container has to override shapes(), numShapes() and shape()
// together so that they agree.
QVector<ShapeIP> Shape::shapes() const
{
    return {};
}

int Shape::numShapes() const
{
    return 0;
}

ShapeIP Shape::shape(int) const
{
    return ShapeIP();
}

void Shape::paint(QPainter &painter)
{
    const QTransform saved = painter.transform();
    // Combines with the painter's current transform: points pass through the shape's own transform
    // first, then through the one the caller set.
    painter.setTransform(m_transform, true);
    m_style->paintShape(painter, ShapeIP(this));
    // Replaces instead of combining, which brings back exactly the caller's transform.
    painter.setTransform(saved, false);
}

void Shape::highlight(QPainter &painter)
{
    painter.drawPath(toPainterPath());
}

QRectF Shape::visualBoundingBox() const
{
    // Margin for the stroke, at least 4 on each side: a pen of width 1 gives 2.5 and so 4, a pen
    // of width 10 gives 16.
    const double m = std::max(4.0, 1.5 * pen().widthF() + 1.0);
    const QRectF b = boundingBox();
    return QRectF(b.x() - m, b.y() - m, b.width() + 2 * m, b.height() + 2 * m);
}

QRectF Shape::boundingBox() const
{
    return toPainterPath().boundingRect();
}

TPoint2D<float> Shape::referencePoint() const
{
    return TPoint2D<float>(boundingBox().center());
}

bool Shape::hitTest(const TPoint2D<float> &point, const HitContext &, HitInfo &info)
{
    // The point is in the shape's own coordinates. QRectF counts its edges as inside, but a box of
    // zero width or height contains nothing. On a miss info stays untouched.
    if (!boundingBox().contains(point.toPointF()))
        return false;
    info.kind = HitInfo::Body;
    info.shape = ShapeIP(this);
    return true;
}

void Shape::transformShape(const QTransform &transform)
{
    // The new transform applies after the present one: with a scale of 2 in place, adding a shift
    // of 10 sends 1 to 2 and then to 12.
    setTransform(m_transform * transform);
}

void Shape::bakeTransform()
{
    for (const ShapeIP &s : shapes())
        s->bakeTransform();
    transformShape(m_transform);
    // Must come last, since the call above receives m_transform as its argument.
    setTransform(QTransform());
}

void Shape::setHandlePos(int, const TPoint2D<float> &)
{
}

TPoint2D<float> Shape::handlePos(int) const
{
    return TPoint2D<float>::Zero;
}

int Shape::numHandles() const
{
    return 0;
}

IntrusivePointer<PathShape> Shape::asPathShape() const
{
    return IntrusivePointer<PathShape>();
}

IntrusivePointer<PathShape> Shape::asPathShape()
{
    return IntrusivePointer<PathShape>();
}

UniquePointer<PathShape> Shape::toPathShape() const
{
    return UniquePointer<PathShape>();
}

QPainterPath Shape::toPainterPath() const
{
    const UniquePointer<PathShape> p = toPathShape();
    return p ? p->toPainterPath() : QPainterPath();
}

QString Shape::typeName() const
{
    return QStringLiteral("Shape");
}

Oberline::Base::Hash Shape::hash() const
{
    Oberline::Base::Hash h;
    // Widened to a fixed four bytes, so that the hash does not depend on the size of bool.
    const std::int32_t visible = m_visible ? 1 : 0;
    h.appendBytes(&visible, 4);
    h.appendHash(m_style->hash());
    return h;
}

void Shape::setParent(CompoundShape *parent)
{
    m_parent = parent;
}

UniquePointer<Shape> Shape::clone() const
{
    return UniquePointer<Shape>(virtualClone());
}

void Shape::setTransform(const QTransform &transform)
{
    m_transform = transform;
    // The inverse is cached for mapFromParent(), so both matrices must change together. For a
    // singular matrix Qt returns the identity here.
    m_inverseTransform = transform.inverted();
}

TPoint2D<float> Shape::mapToParent(const TPoint2D<float> &p) const
{
    return TPoint2D<float>(m_transform.map(QPointF(p.x, p.y)));
}

QRectF Shape::mapToParent(const QRectF &r) const
{
    return m_transform.mapRect(r);
}

TPoint2D<float> Shape::mapFromParent(const TPoint2D<float> &p) const
{
    return TPoint2D<float>(m_inverseTransform.map(QPointF(p.x, p.y)));
}

QRectF Shape::mapFromParent(const QRectF &r) const
{
    return m_inverseTransform.mapRect(r);
}

TPoint2D<float> Shape::mapToScene(const TPoint2D<float> &p) const
{
    TPoint2D<float> q = mapToParent(p);
    for (const Shape *s = m_parent; s; s = s->m_parent)
        q = s->mapToParent(q);
    return q;
}

QRectF Shape::mapToScene(const QRectF &r) const
{
    QRectF q = mapToParent(r);
    // Each step takes the upright box of the mapped rectangle, so rotations can enlarge it: a unit
    // square turned 45 degrees by itself and 45 by its parent yields a 2 x 2 box.
    for (const Shape *s = m_parent; s; s = s->m_parent)
        q = s->mapToParent(q);
    return q;
}

// The inverse chain is not carried out (nothing calls these): identities.
TPoint2D<float> Shape::mapFromScene(const TPoint2D<float> &p) const
{
    return p;
}
QRectF Shape::mapFromScene(const QRectF &r) const
{
    return r;
}
QTransform Shape::shapeToSceneTransform() const
{
    return QTransform();
}
QTransform Shape::sceneToShapeTransform() const
{
    return QTransform();
}
TPoint2D<float> Shape::mapToShape(const TPoint2D<float> &p, ShapeIP) const
{
    return mapToScene(p);
}
QRectF Shape::mapToShape(const QRectF &r, ShapeIP) const
{
    return mapToScene(r);
}

TPoint2D<float> Shape::mapFromShape(const TPoint2D<float> &p, ShapeIP other) const
{
    return other ? other->mapToScene(p) : p;
}

QRectF Shape::mapFromShape(const QRectF &r, ShapeIP other) const
{
    return other ? other->mapToScene(r) : r;
}

void Shape::setPen(const QPen &pen)
{
    // The default style is shared, so it is cloned before the first change. Any other style is
    // changed in place, and all shapes holding it see the new pen.
    if (m_style == defaultStyle())
        m_style = IntrusivePointer<Style>(m_style->clone());
    m_style->setPen(pen);
}

QPen Shape::pen() const
{
    return m_style->pen();
}

void Shape::setBrush(const QBrush &brush)
{
    if (m_style == defaultStyle())
        m_style = IntrusivePointer<Style>(m_style->clone());
    m_style->setBrush(brush);
}

QBrush Shape::brush() const
{
    return m_style->brush();
}

void Shape::setStyle(IntrusivePointer<Style> style)
{
    // Keeps m_style non-null, which pen(), brush(), paint() and hash() rely on.
    m_style = style ? style : defaultStyle();
}

QString Shape::identifier() const
{
    // A const call that may write: the first request assigns the name, so it must not race with
    // another call on the same shape.
    if (m_identifier.isEmpty())
        m_identifier = uniqueNameIndex()->assignUniqueName(this);
    return m_identifier;
}

void Shape::setIdentifier(const QString &id)
{
    if (id == m_identifier)
        return;
    UniqueNameIndex *index = uniqueNameIndex();
    const Shape *holder = index->lookup(id);
    if (holder && holder != this) {
        std::fputs("ERROR: Shape::setIdentifier: Unique ID clash\n", stdout);
        std::fflush(stdout);
    }
    // The old name has to leave the index before m_identifier is overwritten. With an empty id
    // nothing is inserted, and the next identifier() call assigns a name.
    if (!m_identifier.isEmpty())
        index->remove(m_identifier);
    m_identifier = id;
    if (!id.isEmpty())
        index->insert(id, this);
}

Layer *Shape::layer()
{
    Layer *result = nullptr;
    for (Shape *s = this; s; s = s->m_parent) {
        // No early exit, so the outermost layer wins: for a shape in layer B inside layer A the
        // result is A.
        if (Layer *l = dynamic_cast<Layer *>(s))
            result = l;
    }
    return result;
}

const Layer *Shape::layer() const
{
    return const_cast<Shape *>(this)->layer();
}

void recordBodyHit(Shape *shape, HitInfo &info)
{
    info.kind = HitInfo::Body;
    info.shape = ShapeIP(shape);
    info.controlPoint = 0;
}

QRectF boundingBox(const QVector<ShapeIP> &shapes)
{
    // A null rectangle drops out of a union, so the origin is not drawn in: one shape with box
    // (50, 50, 10, 10) gives exactly that box.
    QRectF r(0, 0, 0, 0);
    for (const ShapeIP &s : shapes) {
        if (s)
            r = r | s->boundingBox();
    }
    return r;
}

QVector<ShapeIP> clone(const QVector<ShapeIP> &shapes)
{
    QVector<ShapeIP> result;
    // Null entries stay null, so positions in the result match the input.
    for (const ShapeIP &s : shapes)
        result.append(s ? ShapeIP(s->clone()) : ShapeIP());
    return result;
}

} // namespace Linewright
} // namespace Oberline
