#pragma once

namespace Hueloom {

// Makes the model's types known to Qt's meta-type system: their counted
// pointers travel in QVariant values, queued signals, properties read by
// name and invokable methods, and convert to and from their class pointers
// and QObject*. Called once at start-up; a second call changes nothing.
void registerMetaTypes();

} // namespace Hueloom
