/*
 * Defines the interface that scene elements share and the state behind it. Virtual methods cover
 * geometry, painting, hit testing, handles and hashing with defaults in the base, while
 * virtualClone() is left pure for concrete classes. Transforms lead from a shape's own coordinates
 * to those of its parent, and the chain of parent pointers leads on to the scene.
 */
#pragma once

#include "geometry/HitContext.h"
#include "geometry/HitInfo.h"
#include "geometry/IntrusivePointer.h"
#include "geometry/TPoint2D.h"
#include "geometry/UniquePointer.h"
#include "shapes/Style.h"

#include "Hash.h"
#include "PropertyList.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QSharedData>
#include <QString>
#include <QTransform>
#include <QVector>

class QPainter;

namespace Oberline {
namespace Linewright {

class CompoundShape;
class Layer;
class PathShape;
class UniqueNameIndex;

// Base of every element of a vector scene. Shapes are shared through
// IntrusivePointer (ShapeIP) and created by their class's create().
class Shape : public QSharedData, public Oberline::PropertyUI::Properties
{
public:
    ~Shape() override;

    Oberline::PropertyUI::PropertyList *propertyList() const override;

    virtual UniquePointer<Shape> simplify() const;
    virtual QVector<IntrusivePointer<Shape>> outputShapes();
    virtual QVector<IntrusivePointer<Shape>> shapes() const;
    virtual int numShapes() const;
    // The base returns null whatever the index.
    virtual IntrusivePointer<Shape> shape(int index) const;
    virtual void paint(QPainter &painter);
    virtual void highlight(QPainter &painter);
    virtual QRectF visualBoundingBox() const;
    // In the shape's own coordinates, before its transform; mapToParent() converts it.
    virtual QRectF boundingBox() const;
    virtual TPoint2D<float> referencePoint() const;
    virtual bool hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info);
    virtual void transformShape(const QTransform &transform);
    virtual void bakeTransform();
    virtual void setHandlePos(int index, const TPoint2D<float> &p);
    virtual TPoint2D<float> handlePos(int index) const;
    virtual int numHandles() const;
    // The base gives null here and in toPathShape(), so test the result. toPathShape() differs in
    // handing over sole ownership.
    virtual IntrusivePointer<PathShape> asPathShape() const;
    virtual IntrusivePointer<PathShape> asPathShape();
    virtual UniquePointer<PathShape> toPathShape() const;
    virtual QPainterPath toPainterPath() const;
    virtual QString typeName() const;
    virtual Oberline::Base::Hash hash() const;
    // The base stores the pointer only; it does not add the shape to the parent's children.
    virtual void setParent(CompoundShape *parent);

    // Not virtual, but the copy has the shape's dynamic type, because virtualClone() creates it.
    UniquePointer<Shape> clone() const;

    void setTransform(const QTransform &transform);
    QTransform transform() const { return m_transform; }
    QTransform inverseTransform() const { return m_inverseTransform; }
    TPoint2D<float> mapToParent(const TPoint2D<float> &p) const;
    QRectF mapToParent(const QRectF &r) const;
    TPoint2D<float> mapFromParent(const TPoint2D<float> &p) const;
    QRectF mapFromParent(const QRectF &r) const;
    TPoint2D<float> mapToScene(const TPoint2D<float> &p) const;
    QRectF mapToScene(const QRectF &r) const;
    TPoint2D<float> mapFromScene(const TPoint2D<float> &p) const;
    QRectF mapFromScene(const QRectF &r) const;
    TPoint2D<float> mapToShape(const TPoint2D<float> &p, IntrusivePointer<Shape> other) const;
    QRectF mapToShape(const QRectF &r, IntrusivePointer<Shape> other) const;
    TPoint2D<float> mapFromShape(const TPoint2D<float> &p, IntrusivePointer<Shape> other) const;
    QRectF mapFromShape(const QRectF &r, IntrusivePointer<Shape> other) const;
    QTransform shapeToSceneTransform() const;
    QTransform sceneToShapeTransform() const;

    void setPen(const QPen &pen);
    QPen pen() const;
    void setBrush(const QBrush &brush);
    QBrush brush() const;
    // A null style selects the default style.
    void setStyle(IntrusivePointer<Style> style);
    IntrusivePointer<Style> style() const { return m_style; }

    // The four flags are plain storage here: setting one sends no notification and starts no
    // repaint.
    void setSelectable(bool on) { m_selectable = on; }
    bool isSelectable() const { return m_selectable; }
    void setVisible(bool on) { m_visible = on; }
    bool isVisible() const { return m_visible; }
    void setLocked(bool on) { m_locked = on; }
    bool isLocked() const { return m_locked; }
    void setFolded(bool on) { m_folded = on; }
    bool isFolded() const { return m_folded; }

    void setIdentifier(const QString &identifier);
    // Never empty: a shape without one is given a fresh unique identifier.
    QString identifier() const;
    void setName(const QString &name) { m_name = name; }
    QString name() const { return m_name; }

    CompoundShape *parent() const { return m_parent; }
    // The search includes the shape itself; the result is null when no layer lies on the way to
    // the root.
    Layer *layer();
    const Layer *layer() const;

    static UniqueNameIndex *uniqueNameIndex();
    // Counts live shapes of all classes in the process, copies included.
    static int Count();
    // The style every new shape starts with; never changed through a shape.
    static IntrusivePointer<Style> defaultStyle();

protected:
    Shape();
    Shape(const Shape &other);
    // Memberwise assignment would overwrite an identifier that the index ties to this shape; copy
    // construction starts without one.
    Shape &operator=(const Shape &) = delete;

    // Returns a new object that the caller must take over. A concrete class that merely inherits
    // an implementation would be cloned as its parent type.
    virtual Shape *virtualClone() const = 0;

private:
    bool m_selectable = true;
    bool m_visible = true;
    bool m_locked = false;
    bool m_folded = true;
    // Never null, and possibly shared with other shapes.
    IntrusivePointer<Style> m_style;
    QTransform m_transform;
    // Written together with m_transform in setTransform(); both start as the identity.
    QTransform m_inverseTransform;
    // Mutable because the const identifier() fills it on first use; empty means not yet named.
    mutable QString m_identifier;
    QString m_name;
    // A plain, uncounted pointer: it does not keep the container alive. Null at the root ends the
    // upward walks.
    CompoundShape *m_parent = nullptr;
};

using ShapeIP = IntrusivePointer<Shape>;

// A point's two floats, as the hashes of geometry append them.
inline void appendPoint(Oberline::Base::Hash &h, const TPoint2D<float> &p)
{
    // The order and width of the bytes are part of the hash, so changing either changes the
    // results for the same point.
    h.appendBytes(&p.x, 4);
    h.appendBytes(&p.y, 4);
}

// Marks a body hit of shape in the record (kind 1, control point 0).
void recordBodyHit(Shape *shape, HitInfo &info);

// The union of the shapes' own (untransformed) bounding boxes.
QRectF boundingBox(const QVector<ShapeIP> &shapes);
// Clones entry by entry, so a shape listed twice becomes two separate copies.
QVector<ShapeIP> clone(const QVector<ShapeIP> &shapes);

} // namespace Linewright
} // namespace Oberline
