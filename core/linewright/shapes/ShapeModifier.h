#pragma once

#include "shapes/Shape.h"

#include <QSharedData>

class QPainter;

namespace Oberline {
namespace Linewright {

// Base of objects that turn shapes into other shapes (counted, intrusive).
class ShapeModifier : public QSharedData
{
public:
    virtual ~ShapeModifier() = default;
    virtual void paint(QPainter &) { }
    virtual ShapeIP modifyShape(ShapeIP shape, bool asFill) const = 0;
};

} // namespace Linewright
} // namespace Oberline
