#pragma once

#include <QSharedData>

namespace Oberline {
namespace Linewright {

// Base of the shape tree. Shapes are shared through IntrusivePointer and are
// destroyed through the virtual destructor, so the most derived class goes.
class Shape : public QSharedData
{
public:
    virtual ~Shape();

protected:
    Shape() = default;
    Shape(const Shape &other) : QSharedData(other) {}
};

} // namespace Linewright
} // namespace Oberline
