/*
 * Gives the three-point ellipse its creation, copying, type name and bounds, and leaves the rest
 * to Circle3.
 */
#include "shapes/Ellipse3.h"

#include "shapes/PathShape.h"

namespace Oberline {
namespace Linewright {

using Oberline::PropertyUI::PropertyList;

UniquePointer<Ellipse3> Ellipse3::create()
{
    return UniquePointer<Ellipse3>(new Ellipse3);
}

UniquePointer<Ellipse3> Ellipse3::clone() const
{
    return UniquePointer<Ellipse3>(static_cast<Ellipse3 *>(virtualClone()));
}

Shape *Ellipse3::virtualClone() const
{
    return new Ellipse3(*this);
}

PropertyList *Ellipse3::propertyList() const
{
    // The qualified call goes straight past any property list of Circle3.
    return Shape::propertyList();
}

QRectF Ellipse3::boundingBox() const
{
    return toPainterPath().boundingRect();
}

QString Ellipse3::typeName() const
{
    return QStringLiteral("Ellipse3");
}

} // namespace Linewright
} // namespace Oberline
