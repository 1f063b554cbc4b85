/*
 * Declares a shape that shows a QImage, with the pixels held here and the placement and style held
 * by Shape. The image is set at construction and has no setter.
 */
#pragma once

#include "shapes/Shape.h"

#include <QImage>

namespace Oberline {
namespace Linewright {

// A raster image placed by the shape's transform.
class ImageShape : public Shape
{
public:
    static UniquePointer<Shape> create(const QImage &image);
    virtual UniquePointer<Shape> clone() const;

    QImage image() const { return m_image; }

    void paint(QPainter &painter) override;
    void highlight(QPainter &painter) override;
    QRectF boundingBox() const override;
    void transformShape(const QTransform &transform) override;
    UniquePointer<PathShape> toPathShape() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;

protected:
    ImageShape() = default;
    explicit ImageShape(const QImage &image)
        : m_image(image)
    {
    }
    ImageShape(const ImageShape &other) = default;
    Shape *virtualClone() const override;

private:
    // QImage shares its data implicitly, so copying the shape or calling image() does not
    // duplicate the pixels until one copy is modified.
    QImage m_image;
};

} // namespace Linewright
} // namespace Oberline
