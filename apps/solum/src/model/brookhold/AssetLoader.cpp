#include "model/brookhold/AssetLoader.h"

#include "base/SaveFile.h"
#include "model/base/Asset.h"
#include "model/brookhold/Resource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Hueloom {
namespace Brookhold {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Hueloom::Brookhold::AssetLoader", text);
}

} // namespace

AssetLoader::~AssetLoader() = default;

AssetLoader::EErrors AssetLoader::loadResource(Resource *resource, const QString &path, ObjectPointer<Asset> &asset,
                                               QString &error, bool interactive, IProgressListener *listener)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = tr("Cannot open target file for reading:\n    %1").arg(path);
        return kErrorRead;
    }
    return loadResource(resource, file, path, asset, error, interactive, listener);
}

AssetLoader::EErrors AssetLoader::saveResource(Resource *resource, const QString &path, QString &error,
                                               bool interactive, IProgressListener *listener)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        error = tr("Cannot create directory hierarchy:\n    %1").arg(folder);
        return kErrorWrite;
    }
    bool opened = false;
    EErrors result = kNoError;
    QString reason;
    const bool saved = saveFile(
        path,
        [&](QIODevice &file) {
            opened = true;
            result = saveResource(resource, file, path, error, interactive, listener);
            return result == kNoError;
        },
        &reason);
    if (saved)
        return kNoError;
    // The previous content stays in place in every case below.
    if (!opened) {
        error = tr("Cannot open target file for writing:\n    %1").arg(path);
        return kErrorWrite;
    }
    if (result != kNoError)
        return result;
    // A write that failed or came up short, or a rename that did not happen,
    // must not pass for a saved file.
    error = tr("Target is not writeable:\n    '%1'").arg(path);
    // The system's own reason (a full disk, say) tells the user more than
    // the path alone.
    if (!reason.isEmpty())
        error += QLatin1Char('\n') + reason;
    return kErrorWrite;
}

QIcon AssetLoader::loadThumbnail(const Resource *resource, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QIcon();
    return loadThumbnail(resource, file, path);
}

QIcon AssetLoader::loadThumbnail(const Resource *, QIODevice &, const QString &)
{
    return QIcon();
}

QIcon AssetLoader::assetThumbnail(const Resource *resource)
{
    if (!resource)
        return QIcon();
    const AssetSP asset = const_cast<Resource *>(resource)->asset();
    return asset ? asset->thumbnail() : QIcon();
}

bool AssetLoader::hasExtensionOrNone(const QString &path, const char *extension)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix.isEmpty() || suffix == QLatin1String(extension);
}

} // namespace Brookhold
} // namespace Hueloom
