#pragma once

#include <QMetaObject>

namespace Hueloom {
namespace Python {

// One line on what an invokable method of the class (or of a base) does,
// for help(); null for a method without one.
const char *MethodDescription(const QMetaObject &metaObject, const char *method);

// One line on what a property of the class (or of a base) is, for help();
// null for a property without one.
const char *PropertyDescription(const QMetaObject &metaObject, const char *property);

} // namespace Python
} // namespace Hueloom
