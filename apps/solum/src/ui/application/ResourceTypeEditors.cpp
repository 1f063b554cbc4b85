/*
 * Opens the window that edits a resource, chosen by the resource's type.
 * registerResourceTypeEditors hands ResourceTypeInfo one function for each type it names, and
 * these functions go through loadThenShow, which loads the asset first and asks the
 * ApplicationController for a window only if the load left no error text. A failure comes back as
 * false, with the reason in the error string.
 */
#include "ui/application/ResourceTypeEditors.h"

#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "ui/application/ApplicationController.h"
#include "ui/application/ProgressListener.h"

#include <QCoreApplication>

namespace Hueloom {
namespace UI {

namespace {

using Brookhold::ResourceHandle;

QString notFound(const ResourceHandle &handle)
{
    return QCoreApplication::translate("QCoreApplication", "Resource '%1' not found").arg(handle.stringIdentifier());
}

// Loading only brings the resource into memory and collects its errors; the
// window loads it again for itself.
bool loadThenShow(const ResourceHandle &handle, QString &error,
                  void (ApplicationController::*show)(const ResourceHandle &))
{
    // The returned asset is dropped and the error text alone decides the outcome, so a null asset
    // with an empty error still counts as loaded.
    loadResourceForEditing(handle, error);
    if (!error.isEmpty())
        return false;
    // The result reports the load, not the window: with no controller instance nothing opens and
    // true is still returned.
    if (ApplicationController *controller = ApplicationController::instance())
        (controller->*show)(handle);
    return true;
}

} // namespace

ObjectPointer<Asset> loadResourceForEditing(const ResourceHandle &handle, QString &error)
{
    const Brookhold::ResourceSP resource = handle.resource();
    if (!resource) {
        error = notFound(handle);
        return ObjectPointer<Asset>();
    }
    // A stack object whose address goes to finalAsset, so it must stay alive until that call
    // returns.
    ProgressListener listener(QStringLiteral("Loading"), handle.stringIdentifier());
    return resource->finalAsset(error, true, &listener);
}

bool openSlxEditor(const ResourceHandle &handle, QString &error)
{
    return loadThenShow(handle, error, &ApplicationController::showCanvasWindow);
}

bool openSlxLookEditor(const ResourceHandle &handle, QString &error)
{
    // The look is resolved here rather than in loadThenShow because its repository is what gets
    // loaded; a missing look is thus reported under its own identifier.
    const Brookhold::ResourceSP resource = handle.resource();
    if (!resource) {
        error = notFound(handle);
        return false;
    }
    // The look is edited in the window of the resource that holds it.
    const ResourceHandle repository(resource->repository());
    return loadThenShow(repository, error, &ApplicationController::showCanvasWindow);
}

bool openPaletteEditor(const ResourceHandle &handle, QString &error)
{
    return loadThenShow(handle, error, &ApplicationController::showPaletteManagerWindow);
}

bool openCollectionEditor(const ResourceHandle &handle, QString &error)
{
    return loadThenShow(handle, error, &ApplicationController::showCollectionManagerWindow);
}

bool openCanvasProjectEditor(const ResourceHandle &handle, QString &error)
{
    // Uses the same window as openSlxEditor and openSlxLookEditor, so a change to showCanvasWindow
    // affects all three.
    return loadThenShow(handle, error, &ApplicationController::showCanvasWindow);
}

void registerResourceTypeEditors()
{
    using Brookhold::ResourceTypeInfo;
    ResourceTypeInfo::registerResourceTypeEditor(Brookhold::ResourceType_Slx, &openSlxEditor);
    ResourceTypeInfo::registerResourceTypeEditor(Brookhold::ResourceType_SlxLook, &openSlxLookEditor);
    ResourceTypeInfo::registerResourceTypeEditor(Brookhold::ResourceType_Palette, &openPaletteEditor);
    ResourceTypeInfo::registerResourceTypeEditor(Brookhold::ResourceType_Collection, &openCollectionEditor);
    ResourceTypeInfo::registerResourceTypeEditor(Brookhold::ResourceType_CanvasProject, &openCanvasProjectEditor);
}

} // namespace UI
} // namespace Hueloom
