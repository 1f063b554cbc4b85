#include "model/brookhold/AssetLoader.h"

#include "base/Logging.h"
#include "base/SaveFile.h"
#include "model/base/Asset.h"
#include "model/brookhold/Resource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Hueloom {
namespace Brookhold {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Hueloom::Brookhold::AssetLoader", text);
}

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Brookhold.AssetLoader");
    return instance;
}

// A document or a folder can name a FIFO or a device: opening one blocks
// for good and reading one never ends. The file is opened without blocking
// and read only when it is a regular file of at most maxBytes; reads then
// block again as usual.
AssetLoader::EErrors openRegularFile(QFile &file, const QString &path, qint64 maxBytes, QString &error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = tr("Cannot open target file for reading:\n    %1").arg(path);
        return AssetLoader::kErrorRead;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(fd);
        error = tr("Cannot open target file for reading:\n    %1").arg(path);
        return AssetLoader::kErrorRead;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        error = tr("Not a regular file, not read:\n    %1").arg(path);
        return AssetLoader::kErrorRead;
    }
    if (status.st_size > maxBytes) {
        ::close(fd);
        error
            = tr("File too large to read (%1 bytes, at most %2):\n    %3").arg(status.st_size).arg(maxBytes).arg(path);
        return AssetLoader::kErrorRead;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = tr("Cannot open target file for reading:\n    %1").arg(path);
        return AssetLoader::kErrorRead;
    }
    return AssetLoader::kNoError;
}

} // namespace

AssetLoader::~AssetLoader() = default;

qint64 AssetLoader::maxFileBytes() const
{
    return kDefaultMaxFileBytes;
}

AssetLoader::EErrors AssetLoader::loadResource(Resource *resource, const QString &path, ObjectPointer<Asset> &asset,
                                               QString &error, bool interactive, IProgressListener *listener)
{
    // Says what was opened, so that what a project reads can be told.
    LOG4CPLUS_DEBUG(logger(), "Reading " << path);
    QFile file;
    const EErrors opened = openRegularFile(file, path, maxFileBytes(), error);
    if (opened != kNoError)
        return opened;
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
    bool deviceFailed = false;
    EErrors result = kNoError;
    QString reason;
    const bool saved = saveFile(
        path,
        [&](QIODevice &file) {
            opened = true;
            result = saveResource(resource, file, path, error, interactive, listener);
            const auto *device = qobject_cast<const QFileDevice *>(&file);
            deviceFailed = device && device->error() != QFileDevice::NoError;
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
    if (result != kNoError) {
        // A loader whose own write failed names the file but not why: the
        // device knows (a full disk, say).
        if (result == kErrorWrite && deviceFailed && !reason.isEmpty() && !error.contains(reason))
            error += QLatin1Char('\n') + reason;
        return result;
    }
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
    QFile file;
    QString error;
    if (openRegularFile(file, path, maxFileBytes(), error) != kNoError)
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
