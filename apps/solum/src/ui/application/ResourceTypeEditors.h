#pragma once

#include "model/base/Asset.h"
#include "model/brookhold/ResourceHandle.h"

#include <QString>

namespace Hueloom {
namespace UI {

// Loads a resource's final asset with a visible "Loading" task; a missing
// resource or a failed load leaves the reason in error.
ObjectPointer<Asset> loadResourceForEditing(const Brookhold::ResourceHandle &handle, QString &error);

// The editors the program registers for its resource types: each loads the
// resource and asks the application controller for the window that edits it.
bool openSlxEditor(const Brookhold::ResourceHandle &handle, QString &error);
bool openSlxLookEditor(const Brookhold::ResourceHandle &handle, QString &error);
bool openPaletteEditor(const Brookhold::ResourceHandle &handle, QString &error);
bool openCollectionEditor(const Brookhold::ResourceHandle &handle, QString &error);
bool openCanvasProjectEditor(const Brookhold::ResourceHandle &handle, QString &error);

void registerResourceTypeEditors();

} // namespace UI
} // namespace Hueloom
