#pragma once

#include "shapes/Circle3.h"

namespace Oberline {
namespace Linewright {

// Three points like Circle3, under its own type name.
class Ellipse3 : public Circle3
{
public:
    static UniquePointer<Ellipse3> create();
    UniquePointer<Ellipse3> clone() const;

    Oberline::PropertyUI::PropertyList *propertyList() const override;
    QRectF boundingBox() const override;
    QString typeName() const override;

protected:
    Ellipse3() = default;
    Ellipse3(const Ellipse3 &other) = default;
    Shape *virtualClone() const override;
};

} // namespace Linewright
} // namespace Oberline
