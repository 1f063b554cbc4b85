#pragma once

#include <QMetaObject>

namespace Hueloom {
namespace Python {

// One line on what an invokable method of the class (or of a base) does,
// for help(); null for a method without one.
const char *MethodDescription(const QMetaObject &metaObject, const char *method);

} // namespace Python
} // namespace Hueloom
