#pragma once

#include <QByteArray>
#include <QMetaObject>

namespace Hueloom {
namespace Python {

// What a class is and how a script makes one (its Python `name` followed by
// the arguments), for help(); a generic line for a class without one.
QByteArray ClassDescription(const char *name, const QMetaObject &metaObject);

// One line on what an invokable method of the class (or of a base) does,
// for help(); null for a method without one.
const char *MethodDescription(const QMetaObject &metaObject, const char *method);

// One line on what a property of the class (or of a base) is, for help();
// null for a property without one.
const char *PropertyDescription(const QMetaObject &metaObject, const char *property);

} // namespace Python
} // namespace Hueloom
