#pragma once

#include "shapes/Shape.h"

namespace Oberline {
namespace Linewright {

// A shape holding an ordered list of children; each child's parent points back
// here while it is a child.
class CompoundShape : public Shape
{
public:
    ~CompoundShape() override;

    static UniquePointer<CompoundShape> create();
    UniquePointer<CompoundShape> clone() const;

    UniquePointer<Shape> simplify() const override;
    QVector<ShapeIP> outputShapes() override;
    QVector<ShapeIP> shapes() const override;
    int numShapes() const override;
    ShapeIP shape(int index) const override;
    void paint(QPainter &painter) override;
    void highlight(QPainter &painter) override;
    QRectF boundingBox() const override;
    bool hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info) override;
    void transformShape(const QTransform &transform) override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;

    void addShape(ShapeIP shape);
    void insertShape(int index, ShapeIP shape);
    int removeShape(ShapeIP shape);
    void removeAllShapes();
    int indexOfShape(ShapeIP shape) const;
    void setShape(int index, ShapeIP shape);
    void replaceShapes(int index, int count, const QVector<ShapeIP> &shapes);
    void setShapes(const QVector<ShapeIP> &shapes);

protected:
    CompoundShape() = default;
    CompoundShape(const CompoundShape &other);
    Shape *virtualClone() const override;

    // Whether shape is this compound or one of its ancestors: adding it would
    // make a cycle.
    bool isSelfOrAncestor(const Shape *shape) const;

private:
    void takeOwnership(ShapeIP shape);

    QVector<ShapeIP> m_children;
};

} // namespace Linewright
} // namespace Oberline
