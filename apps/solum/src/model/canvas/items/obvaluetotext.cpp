/*
 * Turns a property value into display text by trying cases in order: objects and resource handles
 * give their name, floating-point numbers are rounded to the chosen precision, and the rest uses
 * QVariant's own conversion.
 */
#include "model/canvas/items/obvaluetotext.h"

#include "model/base/Object.h"
#include "model/base/ObjectPointer.h"
#include "model/brookhold/ResourceHandle.h"

#include <QFileInfo>

namespace Hueloom {
namespace Canvas {

QString valueToText(const QVariant &value, const ValueTextOptions &options)
{
    if (value.canConvert<ObjectSP>()) {
        const ObjectSP object = value.value<ObjectSP>();
        return object ? object->name() : QString();
    }
    // A QObject that is not an Object fails the cast and falls on to the later cases.
    if (value.canConvert<QObject *>()) {
        if (auto *object = qobject_cast<Object *>(value.value<QObject *>()))
            return object->name();
    }
    const bool weak = value.userType() == qMetaTypeId<Brookhold::ResourceHandleWeak>();
    if (weak || value.userType() == qMetaTypeId<Brookhold::ResourceHandle>()) {
        const QString name = weak ? value.value<Brookhold::ResourceHandleWeak>().name()
                                  : value.value<Brookhold::ResourceHandle>().name();
        // baseName drops directories and cuts at the first dot: "maps/wood.dark.png" becomes
        // "wood".
        return options.hideFileExtension ? QFileInfo(name).baseName() : name;
    }
    // With precision 2 a double 3 shows as "3.00", while an int 3 skips this and shows as "3".
    if (value.userType() == QMetaType::Float || value.userType() == QMetaType::Double)
        return QString::number(value.toDouble(), 'f', options.numbersPrecision);
    return value.toString();
}

} // namespace Canvas
} // namespace Hueloom
