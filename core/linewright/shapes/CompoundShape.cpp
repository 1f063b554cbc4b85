/*
 * Manages an ordered list of child shapes and forwards painting, hit testing, bounds and hashing
 * to them. Later children are painted on top and so are hit first. The methods that add children
 * pass each candidate through acceptable, which refuses null, cycles and excessive nesting, and
 * then set its parent to this compound. Removal clears the parent only if it still points here, so
 * a child that another compound has since adopted keeps its new parent. Refused changes are
 * dropped silently.
 */
#include "shapes/CompoundShape.h"

#include "shapes/SmartGroup.h"
#include "shapes/Style.h"

#include <QPainter>

#include <utility>

namespace Oberline {
namespace Linewright {

namespace {

// Painting, hashing, cloning and freeing walk the tree recursively: nesting is
// bounded so that no tree can exhaust the stack.
const int kMaxNestingDepth = 2048;

// Counts s itself, so a shape without a parent has depth 1.
int depthOf(const Shape *s)
{
    int depth = 0;
    for (; s; s = s->parent())
        ++depth;
    return depth;
}

int heightOf(const Shape *root)
{
    int height = 0;
    // An explicit stack is used instead of recursion, since the tree being measured may be the one
    // that is too deep. The walk ends at the first node past the limit, because the exact height
    // no longer matters then.
    QVector<std::pair<const Shape *, int>> pending{{root, 1}};
    while (!pending.isEmpty()) {
        const std::pair<const Shape *, int> top = pending.takeLast();
        height = std::max(height, top.second);
        if (top.second > kMaxNestingDepth)
            return top.second;
        for (const ShapeIP &c : top.first->shapes()) {
            if (c)
                pending.append({c.data(), top.second + 1});
        }
    }
    return height;
}

} // namespace

CompoundShape::CompoundShape(const CompoundShape &other)
    : Shape(other)
{
    // Children are cloned, not shared, since a shape has only one parent pointer. Null entries are
    // dropped, so indices in the copy can differ from those in the source.
    for (const ShapeIP &c : other.m_children) {
        if (!c)
            continue;
        ShapeIP copy(c->clone());
        copy->setParent(this);
        m_children.append(copy);
    }
}

CompoundShape::~CompoundShape()
{
    // Children may outlive the compound through other references, so their parent pointers must
    // not be left pointing at it.
    removeAllShapes();
}

UniquePointer<CompoundShape> CompoundShape::create()
{
    return UniquePointer<CompoundShape>(new CompoundShape);
}

UniquePointer<CompoundShape> CompoundShape::clone() const
{
    return UniquePointer<CompoundShape>(static_cast<CompoundShape *>(virtualClone()));
}

Shape *CompoundShape::virtualClone() const
{
    return new CompoundShape(*this);
}

UniquePointer<Shape> CompoundShape::simplify() const
{
    return UniquePointer<Shape>(virtualClone());
}

QVector<ShapeIP> CompoundShape::outputShapes()
{
    return Linewright::clone(m_children);
}

QVector<ShapeIP> CompoundShape::shapes() const
{
    return m_children;
}

int CompoundShape::numShapes() const
{
    return m_children.size();
}

ShapeIP CompoundShape::shape(int index) const
{
    return index >= 0 && index < m_children.size() ? m_children.at(index) : ShapeIP();
}

void CompoundShape::paint(QPainter &painter)
{
    painter.save();
    painter.setTransform(transform(), true);
    const IntrusivePointer<Style> s = style();
    // Opacity multiplies down the tree: a group at 0.5 inside another at 0.5 paints at 0.25.
    if (s->opacity() != 1.0f)
        painter.setOpacity(painter.opacity() * s->opacity());
    painter.setCompositionMode(s->compositionMode());
    // A copy: a child's paint may change the list.
    const QVector<ShapeIP> children = m_children;
    for (const ShapeIP &c : children) {
        if (c && c->isVisible())
            c->paint(painter);
    }
    painter.restore();
}

void CompoundShape::highlight(QPainter &painter)
{
    const QVector<ShapeIP> children = m_children;
    for (const ShapeIP &c : children) {
        if (!c || !c->isVisible())
            continue;
        painter.save();
        // The child's transform is applied here by its parent, whereas paint has each compound
        // apply its own.
        painter.setTransform(c->transform(), true);
        c->highlight(painter);
        painter.restore();
    }
}

QRectF CompoundShape::boundingBox() const
{
    // Uniting with a null rectangle returns the other one, so the origin is not drawn into the
    // box; with no children the result stays null.
    QRectF r(0, 0, 0, 0);
    for (const ShapeIP &c : m_children) {
        if (!c)
            continue;
        // A smart group's box is where its output is painted, its transform already in it.
        if (dynamic_cast<const SmartGroup *>(c.data()))
            r = r | c->boundingBox();
        else
            r = r | c->transform().mapRect(c->boundingBox());
    }
    return r;
}

bool CompoundShape::hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info)
{
    const QVector<ShapeIP> children = m_children;
    for (int i = children.size() - 1; i >= 0; --i) {
        const ShapeIP &c = children.at(i);
        if (!c)
            continue;
        // While resumeAfter is set, children are passed over until that shape is reached. It is
        // then cleared, and testing goes on with the children below it, so a repeated click can
        // reach covered shapes.
        if (c->isSelectable() && c->isVisible() && !info.resumeAfter) {
            const TPoint2D<float> local(c->inverseTransform().map(QPointF(point.x, point.y)));
            if (c->hitTest(local, context, info))
                return true;
        }
        if (info.resumeAfter == c)
            info.resumeAfter = ShapeIP();
    }
    return false;
}

void CompoundShape::transformShape(const QTransform &t)
{
    // The compound's own transform stays as it is; only the children change.
    for (const ShapeIP &c : m_children) {
        if (c)
            c->transformShape(t);
    }
}

QString CompoundShape::typeName() const
{
    return QStringLiteral("Compound Shape");
}

Oberline::Base::Hash CompoundShape::hash() const
{
    Oberline::Base::Hash h = Shape::hash();
    for (const ShapeIP &c : m_children) {
        if (c)
            h.appendHash(c->hash());
    }
    return h;
}

bool CompoundShape::isSelfOrAncestor(const Shape *shape) const
{
    for (const Shape *s = this; s; s = s->parent()) {
        if (s == shape)
            return true;
    }
    return false;
}

void CompoundShape::takeOwnership(ShapeIP shape)
{
    if (shape)
        shape->setParent(this);
}

namespace {

// A shape may not become its own descendant, and nesting stays bounded.
bool acceptable(const CompoundShape *compound, const ShapeIP &shape, bool cycle)
{
    if (!shape || cycle)
        return false;
    // Adds the levels down to the compound and the levels the new subtree brings: depth 3 plus
    // height 2 makes 5. A sum of exactly 2048 is still accepted.
    return depthOf(compound) + heightOf(shape.data()) <= kMaxNestingDepth;
}

} // namespace

void CompoundShape::addShape(ShapeIP shape)
{
    if (!acceptable(this, shape, shape && isSelfOrAncestor(shape.data())))
        return;
    m_children.append(shape);
    takeOwnership(shape);
}

void CompoundShape::insertShape(int index, ShapeIP shape)
{
    if (!acceptable(this, shape, shape && isSelfOrAncestor(shape.data())))
        return;
    m_children.insert(qBound(0, index, m_children.size()), shape);
    takeOwnership(shape);
}

int CompoundShape::removeShape(ShapeIP shape)
{
    const int index = indexOfShape(shape);
    if (index < 0)
        return -1;
    const ShapeIP keep = m_children.at(index);
    m_children.remove(index);
    if (keep->parent() == this)
        keep->setParent(nullptr);
    return index;
}

void CompoundShape::removeAllShapes()
{
    // The list is emptied before any child is released, so the compound never shows children that
    // are already on their way out.
    const QVector<ShapeIP> old = std::exchange(m_children, QVector<ShapeIP>());
    for (const ShapeIP &c : old) {
        if (c && c->parent() == this)
            c->setParent(nullptr);
    }
}

int CompoundShape::indexOfShape(ShapeIP shape) const
{
    for (int i = 0; i < m_children.size(); ++i) {
        if (m_children.at(i) == shape)
            return i;
    }
    return -1;
}

void CompoundShape::setShape(int index, ShapeIP shape)
{
    if (index < 0 || index >= m_children.size() || !acceptable(this, shape, shape && isSelfOrAncestor(shape.data())))
        return;
    // The old child is released before the new one is adopted, so setting a slot to the shape it
    // already holds still ends with the right parent.
    const ShapeIP old = m_children.at(index);
    if (old && old->parent() == this)
        old->setParent(nullptr);
    m_children[index] = shape;
    takeOwnership(shape);
}

void CompoundShape::replaceShapes(int index, int count, const QVector<ShapeIP> &shapes)
{
    if (index < 0 || count < 0 || index + count > m_children.size())
        return;
    // All or nothing: one refused shape leaves the list untouched, unlike setShapes, which skips
    // only the refused ones.
    for (const ShapeIP &s : shapes) {
        if (!acceptable(this, s, s && isSelfOrAncestor(s.data())))
            return;
    }
    for (int i = index; i < index + count; ++i) {
        if (m_children.at(i) && m_children.at(i)->parent() == this)
            m_children.at(i)->setParent(nullptr);
    }
    // Resizes the range before filling it. Replacing 2 children with 5 inserts 3 empty slots and
    // then writes all 5; replacing 4 with 1 removes 3 and overwrites the one left.
    const int d = shapes.size() - count;
    if (d > 0)
        m_children.insert(index, d, ShapeIP());
    else if (d < 0)
        m_children.remove(index, -d);
    for (int j = 0; j < shapes.size(); ++j) {
        m_children[index + j] = shapes.at(j);
        takeOwnership(shapes.at(j));
    }
}

void CompoundShape::setShapes(const QVector<ShapeIP> &shapes)
{
    // Collected before the old list is cleared, so shapes that appear in both lists stay
    // referenced throughout and get their parent back below.
    QVector<ShapeIP> accepted;
    for (const ShapeIP &s : shapes) {
        if (acceptable(this, s, s && isSelfOrAncestor(s.data())))
            accepted.append(s);
    }
    removeAllShapes();
    m_children = accepted;
    for (const ShapeIP &s : accepted)
        takeOwnership(s);
}

} // namespace Linewright
} // namespace Oberline
