#pragma once

#include "shapes/GroupShape.h"

namespace Oberline {
namespace Linewright {

// Base of the groups whose content is generated from their children (the
// sources). The output is cached and made again only when the hash changes.
class SmartGroup : public GroupShape
{
public:
    UniquePointer<Shape> simplify() const override;
    QVector<ShapeIP> outputShapes() override;
    void paint(QPainter &painter) override;
    QRectF boundingBox() const override;
    bool hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info) override;
    QString typeName() const override;

    virtual QVector<ShapeIP> generateShapes(const QVector<ShapeIP> &sources) const;

protected:
    SmartGroup() = default;
    SmartGroup(const SmartGroup &other);
    bool updateShapes() const;

private:
    mutable QVector<ShapeIP> m_generated;
    mutable Oberline::Base::Hash m_lastHash;
    // The transform of the last generation: the output carries it.
    mutable QTransform m_generatedTransform;
};

} // namespace Linewright
} // namespace Oberline
