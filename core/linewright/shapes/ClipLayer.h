#pragma once

#include "shapes/Layer.h"
#include "shapes/UVIslandClipper.h"

namespace Oberline {
namespace Linewright {

// A layer whose artwork lies on the UV islands of a clipper: each shape is
// painted once per island, clipped to it, and cut at the seams.
class ClipLayer : public Layer
{
public:
    ~ClipLayer() override;

    static UniquePointer<ClipLayer> create(UVIslandClipper *clipper);
    UniquePointer<ClipLayer> clone() const;

    void setClipper(UVIslandClipper *clipper);
    UVIslandClipper *clipper() const { return m_clipper.data(); }
    ShapeIP clippedShape(ShapeIP shape, bool asFill) const;
    QVector<ShapeIP> clippedShapes(bool asFill) const;

    void paint(QPainter &painter) override;
    bool hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info) override;
    QString typeName() const override;
    void paintShape(QPainter &painter, ShapeIP shape, const QPen &pen, const QBrush &brush) const override;
    QVector<ShapeIP> snappableShapes() const override;
    using Layer::paintShape;

protected:
    explicit ClipLayer(UVIslandClipper *clipper);
    ClipLayer(const ClipLayer &other) = default;
    Shape *virtualClone() const override;

private:
    void paintOnIsland(QPainter &painter, const ShapeIP &shape, bool keepWholeFill) const;

    IntrusivePointer<UVIslandClipper> m_clipper;
};

} // namespace Linewright
} // namespace Oberline
