/*
 * Loads and saves canvas projects by checking the device and the file extension alone: a load
 * hands back a newly created project without reading any bytes, and a save that passes both checks
 * succeeds without writing any.
 */
#include "io/brookhold/CanvasProjectLoader.h"

#include "model/canvas/obproject.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIODevice>

namespace Hueloom {
namespace Brookhold {

namespace {

// A free function has no class context for translation, so the context is passed as text; it must
// match the one in the translation catalogues.
QString tr(const char *text)
{
    return QCoreApplication::translate("Hueloom::Brookhold::CanvasProjectLoader", text);
}

bool acceptedSuffix(const QString &path)
{
    // Only the part after the last dot counts, in any case: "scene.HULM" and "scene" pass,
    // "scene.hulm.bak" does not.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix.isEmpty() || suffix == QLatin1String("hulm");
}

} // namespace

AssetLoader::EErrors CanvasProjectLoader::loadResource(Resource *, QIODevice &device, const QString &path,
                                                       ObjectPointer<Asset> &asset, QString &error, bool,
                                                       IProgressListener *)
{
    if (!device.isReadable()) {
        error = tr("Target is not readable:\n    '%1'").arg(path);
        return kErrorRead;
    }
    if (!acceptedSuffix(path)) {
        error = tr("Cannot load project - unsupported target file extension\n    %1").arg(path);
        return kErrorExtension;
    }
    // Assigned only after both checks, so a refused load leaves the caller's asset untouched.
    asset = AssetSP(new Canvas::Project());
    return kNoError;
}

AssetLoader::EErrors CanvasProjectLoader::saveResource(Resource *, QIODevice &device, const QString &path,
                                                       QString &error, bool, IProgressListener *)
{
    if (!device.isWritable()) {
        error = tr("Target is not writeable:\n    '%1'").arg(path);
        return kErrorWrite;
    }
    if (!acceptedSuffix(path)) {
        error = tr("Cannot save project - unsupported target file extension\n    %1").arg(path);
        return kErrorExtension;
    }
    return kNoError;
}

} // namespace Brookhold
} // namespace Hueloom
