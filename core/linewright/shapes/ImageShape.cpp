/*
 * Implements two shapes that draw stored content, ImageShape for a QImage and PictureShape for
 * recorded QPicture commands. Both paint in the same way: preparePainter() saves the painter and
 * applies the shape's style and transform, the content is drawn, and the painter is restored.
 * Neither has a path form, so toPathShape() returns an empty pointer that callers have to check
 * for.
 */
#include "shapes/ImageShape.h"
#include "shapes/PictureShape.h"

#include "shapes/PathShape.h"
#include "shapes/Style.h"

#include <QPainter>

#include <cstdint>

namespace Oberline {
namespace Linewright {

namespace {

// Shared by both kinds: pen, brush, transform, opacity and blend mode of the style.
void preparePainter(QPainter &painter, const Shape &shape)
{
    // The matching restore() is in the paint() that called this, which must reach it on every
    // route, even when there is nothing to draw.
    painter.save();
    painter.setPen(shape.pen());
    painter.setBrush(shape.brush());
    painter.setTransform(shape.transform(), true);
    const IntrusivePointer<Style> s = shape.style();
    // Opacity multiplies with what the painter already has: 0.5 on a painter at 0.5 draws at 0.25.
    if (s->opacity() != 1.0f)
        painter.setOpacity(painter.opacity() * s->opacity());
    painter.setCompositionMode(s->compositionMode());
}

void highlightBox(QPainter &painter, const QRectF &box)
{
    painter.setPen(QColor(Qt::red));
    painter.setBrush(Qt::NoBrush);
    painter.drawRects(&box, 1);
}

} // namespace

UniquePointer<Shape> ImageShape::create(const QImage &image)
{
    return UniquePointer<Shape>(new ImageShape(image));
}

UniquePointer<Shape> ImageShape::clone() const
{
    return UniquePointer<Shape>(virtualClone());
}

Shape *ImageShape::virtualClone() const
{
    return new ImageShape(*this);
}

void ImageShape::paint(QPainter &painter)
{
    preparePainter(painter, *this);
    if (!m_image.isNull())
        painter.drawImage(QPointF(0, 0), m_image);
    painter.restore();
}

void ImageShape::highlight(QPainter &painter)
{
    highlightBox(painter, boundingBox());
}

QRectF ImageShape::boundingBox() const
{
    // The box is in the image's own pixels with its origin at (0, 0), where paint() draws it; the
    // shape's transform is not applied.
    return QRectF(m_image.rect());
}

void ImageShape::transformShape(const QTransform &t)
{
    // With Qt's row vectors the left factor acts first, so t works on the shape as already placed.
    // Swapping the factors would apply t before the placement.
    setTransform(transform() * t);
}

UniquePointer<PathShape> ImageShape::toPathShape() const
{
    return UniquePointer<PathShape>();
}

QString ImageShape::typeName() const
{
    return QStringLiteral("Image");
}

Oberline::Base::Hash ImageShape::hash() const
{
    // The look: flags and style, and the pixels (by Qt's content key, which
    // changes whenever the image data does).
    Oberline::Base::Hash h = Shape::hash();
    // The key follows the identity of the data, not its value: a copied QImage keeps it until one
    // side is modified, but loading the same pixels twice gives two keys.
    const qint64 key = m_image.cacheKey();
    h.appendBytes(&key, 8);
    return h;
}

UniquePointer<Shape> PictureShape::create(const QPicture &picture)
{
    return UniquePointer<Shape>(new PictureShape(picture));
}

UniquePointer<Shape> PictureShape::clone() const
{
    return UniquePointer<Shape>(virtualClone());
}

Shape *PictureShape::virtualClone() const
{
    return new PictureShape(*this);
}

void PictureShape::paint(QPainter &painter)
{
    preparePainter(painter, *this);
    if (!m_picture.isNull())
        m_picture.play(&painter);
    painter.restore();
}

void PictureShape::highlight(QPainter &painter)
{
    highlightBox(painter, boundingBox());
}

QRectF PictureShape::boundingBox() const
{
    return QRectF(m_picture.boundingRect());
}

bool PictureShape::hitTest(const TPoint2D<float> &point, const HitContext &, HitInfo &info)
{
    if (!boundingBox().contains(point.toPointF()))
        return false;
    info.kind = HitInfo::Body;
    info.shape = ShapeIP(this);
    return true;
}

void PictureShape::transformShape(const QTransform &t)
{
    setTransform(transform() * t);
}

UniquePointer<PathShape> PictureShape::toPathShape() const
{
    return UniquePointer<PathShape>();
}

QString PictureShape::typeName() const
{
    return QStringLiteral("Image");
}

Oberline::Base::Hash PictureShape::hash() const
{
    Oberline::Base::Hash h = Shape::hash();
    // Here the recorded bytes themselves are hashed, so equal recordings add equal input. The
    // length goes in first, and an empty picture adds only its zero length.
    const std::uint32_t size = m_picture.size();
    h.appendBytes(&size, 4);
    if (size > 0)
        h.appendBytes(m_picture.data(), std::int32_t(size));
    return h;
}

} // namespace Linewright
} // namespace Oberline
