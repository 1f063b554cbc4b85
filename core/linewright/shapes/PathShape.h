#pragma once

#include "geometry/Path.h"
#include "shapes/Shape.h"

namespace Oberline {
namespace Linewright {

// Free-form geometry: contours of cubic knots, kept with the shape's transform
// already applied (transforming moves the knots).
class PathShape : public Shape
{
public:
    ~PathShape() override;

    static UniquePointer<PathShape> create();
    static UniquePointer<PathShape> create(IntrusivePointer<Path> path);
    static UniquePointer<PathShape> create(const QVector<IntrusivePointer<Path>> &contours);
    static UniquePointer<PathShape> create(const QPainterPath &path);
    // A full copy that shares no path with this shape.
    UniquePointer<PathShape> clone() const;

    QVector<IntrusivePointer<Path>> contours() const { return m_contours; }
    void setContours(const QVector<IntrusivePointer<Path>> &contours) { m_contours = contours; }
    int numContours() const { return m_contours.size(); }
    IntrusivePointer<Path> contour(int index) const;
    void addContour(IntrusivePointer<Path> path);
    void removeContour(int index);
    void replaceContours(int index, int count, const QVector<IntrusivePointer<Path>> &replacement);
    void addPainterPath(const QPainterPath &path);
    // Selected knots moved by transform: a drag preview.
    QPainterPath toPainterPath(const QTransform &transform) const;

    UniquePointer<Shape> simplify() const override;
    void paint(QPainter &painter) override;
    void highlight(QPainter &painter) override;
    QRectF boundingBox() const override;
    bool hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info) override;
    void transformShape(const QTransform &transform) override;
    IntrusivePointer<PathShape> asPathShape() const override;
    IntrusivePointer<PathShape> asPathShape() override;
    UniquePointer<PathShape> toPathShape() const override;
    QPainterPath toPainterPath() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;

protected:
    PathShape() = default;
    explicit PathShape(Path *path);
    explicit PathShape(IntrusivePointer<Path> path);
    explicit PathShape(const QVector<IntrusivePointer<Path>> &contours);
    explicit PathShape(const QPainterPath &path);
    PathShape(const PathShape &other);
    Shape *virtualClone() const override;

private:
    QVector<IntrusivePointer<Path>> m_contours;
};

// The path form of a primitive: the path as the only contour, moved by the
// primitive's transform into its parent's space, sharing the primitive's style.
UniquePointer<PathShape> primitivePathShape(const Shape &primitive, IntrusivePointer<Path> path);

} // namespace Linewright
} // namespace Oberline
