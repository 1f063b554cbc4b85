/*
 * Wraps a QPicture, Qt's recording of painter commands, as a shape that can be painted, hit and
 * transformed like the others. The picture is given at construction and has no setter, so showing
 * a different one takes a new shape.
 */
#pragma once

#include "shapes/Shape.h"

#include <QPicture>

namespace Oberline {
namespace Linewright {

// A recorded picture placed by the shape's transform.
class PictureShape : public Shape
{
public:
    // Returned as the base type, so a caller that needs picture() has to cast.
    static UniquePointer<Shape> create(const QPicture &picture);
    virtual UniquePointer<Shape> clone() const;

    QPicture picture() const { return m_picture; }

    void paint(QPainter &painter) override;
    void highlight(QPainter &painter) override;
    QRectF boundingBox() const override;
    bool hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info) override;
    void transformShape(const QTransform &transform) override;
    UniquePointer<PathShape> toPathShape() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;

protected:
    // -1 is QPicture's own default argument and selects the current format version.
    PictureShape()
        : m_picture(-1)
    {
    }
    explicit PictureShape(const QPicture &picture)
        : m_picture(picture)
    {
    }
    PictureShape(const PictureShape &other) = default;
    Shape *virtualClone() const override;

private:
    QPicture m_picture;
};

} // namespace Linewright
} // namespace Oberline
