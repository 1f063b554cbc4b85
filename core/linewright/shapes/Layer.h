/*
 * Declares the layer, a compound shape with a colour for the interface and a set of virtual hooks
 * for painting, anchoring and mapping its children. The non-virtual overloads are conveniences
 * that end in those hooks, so a subclass with another layout overrides only the virtual ones.
 */
#pragma once

#include "shapes/CompoundShape.h"

#include <QColor>
#include <QSet>

namespace Oberline {
namespace Linewright {

// A top-level group with an interface colour and hooks that map shapes into a
// single layout space (the identity here).
class Layer : public CompoundShape
{
public:
    static UniquePointer<Layer> create();
    UniquePointer<Layer> clone() const;

    void highlight(QPainter &painter) override;
    bool hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info) override;
    QString typeName() const override;

    // Overriding one overload in a subclass hides the others of the same name there, unless a
    // using declaration brings them back.
    virtual void paintShape(QPainter &painter, ShapeIP shape, const QPen &pen, const QBrush &brush) const;
    virtual TPoint2D<float> getAnchorPos(ShapeIP shape) const;
    // May return an empty pointer, for an empty shape or one without a path form.
    virtual IntrusivePointer<PathShape> mapToSingleSpace(ShapeIP shape, const TPoint2D<float> &anchor) const;
    virtual TPoint2D<float> mapToSingleSpace(const TPoint2D<float> &point, const TPoint2D<float> &anchor) const;
    virtual IntrusivePointer<PathShape> mapFromSingleSpace(IntrusivePointer<PathShape> shape,
                                                           const TPoint2D<float> &anchor) const;
    virtual TPoint2D<float> mapFromSingleSpace(const TPoint2D<float> &point, const TPoint2D<float> &anchor) const;
    virtual QVector<ShapeIP> snappableShapes() const;

    void setUIColor(const QColor &color) { m_uiColor = color; }
    QColor uiColor() const { return m_uiColor; }
    void paintShape(QPainter &painter, ShapeIP shape) const;
    TPoint2D<float> getAnchorPos(const QVector<ShapeIP> &shapes) const;
    QVector<IntrusivePointer<PathShape>> mapToSingleSpace(const QVector<ShapeIP> &shapes,
                                                          const TPoint2D<float> &anchor) const;
    QVector<IntrusivePointer<PathShape>> mapFromSingleSpace(const QVector<IntrusivePointer<PathShape>> &shapes,
                                                            const TPoint2D<float> &anchor) const;
    // Both rectangle queries look at direct children only and return them in no particular order.
    QSet<ShapeIP> shapesInRect(const QRectF &rect) const;
    QSet<ShapeIP> shapesIntersectingRect(const QRectF &rect) const;

protected:
    Layer();
    Layer(const Layer &other) = default;
    Shape *virtualClone() const override;

private:
    // Taken from a fixed cycle when a layer is newly made and copied when it is cloned.
    QColor m_uiColor;
};

} // namespace Linewright
} // namespace Oberline
