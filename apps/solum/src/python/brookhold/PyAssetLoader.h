#pragma once

#include "python/base/PythonHeaders.h"

#include <QSharedPointer>

namespace Hueloom {
namespace Brookhold {

class AssetLoader;

namespace Python {

// "AssetLoader": a Python object sharing the native loader of one resource
// type. These set no Python error.
int PyAssetLoader_Check(PyObject *object);
QSharedPointer<AssetLoader> PyAssetLoader_AsAssetLoaderSP(PyObject *object);
// A new reference: None for no loader, else a new object sharing it. The
// module must have been initialised.
PyObject *PyAssetLoader_FromAssetLoader(QSharedPointer<AssetLoader> loader);
// Fills the type once, readies it and adds it to the module.
void AssetLoader_register(PyObject *module);

} // namespace Python
} // namespace Brookhold
} // namespace Hueloom
