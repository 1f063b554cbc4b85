/*
 * Declares an ellipse kept as two corner points. The constructors are protected, so objects come
 * from create() or clone() and arrive already owned by a UniquePointer. Both clone() and
 * virtualClone() are typed as Shape, so a caller that needs an Ellipse has to cast.
 */
#pragma once

#include "shapes/Shape.h"

namespace Oberline {
namespace Linewright {

// An axis-aligned ellipse given by two opposite corners of its box.
class Ellipse : public Shape
{
public:
    static UniquePointer<Ellipse> create();
    static UniquePointer<Ellipse> create(double x, double y, double width, double height);
    static UniquePointer<Ellipse> create(const TPoint2D<float> &centre, double rx, double ry);
    UniquePointer<Shape> clone() const;

    QRectF boundingBox() const override;
    bool hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info) override;
    void setHandlePos(int index, const TPoint2D<float> &p) override;
    TPoint2D<float> handlePos(int index) const override;
    int numHandles() const override;
    UniquePointer<PathShape> toPathShape() const override;
    QPainterPath toPainterPath() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;

protected:
    // Without arguments: the box (0, 0)-(100, 100).
    Ellipse()
        : m_first(0, 0)
        , m_second(100, 100)
    {
    }
    Ellipse(const Ellipse &other) = default;
    Shape *virtualClone() const override;

private:
    // Corners are floats, so doubles given to create() keep only about seven significant digits
    // here.
    TPoint2D<float> m_first;
    TPoint2D<float> m_second;
};

} // namespace Linewright
} // namespace Oberline
