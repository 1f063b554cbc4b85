#pragma once

#include "geometry/TPoint2D.h"

#include "PropertyList.h"
#include "ValueConversion.h"

#include <QVector2D>

namespace Oberline {
namespace Linewright {

// Point values of properties: shown as QPointF, read back from text, from a
// QVector2D or from anything that converts to a point; stored as floats.
inline TPoint2D<float> pointFromVariant(const QVariant &v)
{
    if (v.type() == QVariant::String)
        return TPoint2D<float>(Oberline::PropertyUI::QPointF_fromString(v.toString()));
    if (v.userType() == qMetaTypeId<QVector2D>()) {
        const QVector2D p = v.value<QVector2D>();
        return TPoint2D<float>(p.x(), p.y());
    }
    return TPoint2D<float>(v.toPointF());
}

// A point property bound to C's getter and setter, with the point range.
template <typename C, typename G, typename S>
Oberline::PropertyUI::TPropertyBase *makePointProperty(const QString &internalName, const QString &displayName,
                                                       G getter, S setter)
{
    using namespace Oberline::PropertyUI;
    TPropertyBase *p = new TPropertyBase(internalName, displayName, kPropertyTypePointF);
    p->bind([getter](const Properties *o) { return QVariant((static_cast<const C *>(o)->*getter)().toPointF()); },
            [setter](Properties *o, const QVariant &v) { (static_cast<C *>(o)->*setter)(pointFromVariant(v)); });
    PropertyTraits<QPointF>::initialize(p);
    p->setRange(-10000.0, 10000.0);
    return p;
}

// A double or int property bound to C's getter and setter.
template <typename V, typename C, typename G, typename S>
Oberline::PropertyUI::TPropertyBase *makeValueProperty(const QString &internalName, const QString &displayName,
                                                       G getter, S setter)
{
    using namespace Oberline::PropertyUI;
    TPropertyBase *p = new TPropertyBase(internalName, displayName, PropertyTraits<V>::type());
    p->bind([getter](const Properties *o) { return QVariant::fromValue(V((static_cast<const C *>(o)->*getter)())); },
            [setter](Properties *o, const QVariant &v) { (static_cast<C *>(o)->*setter)(v.value<V>()); });
    PropertyTraits<V>::initialize(p);
    return p;
}

} // namespace Linewright
} // namespace Oberline
