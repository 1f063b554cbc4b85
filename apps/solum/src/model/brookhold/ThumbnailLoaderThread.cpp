#include "model/brookhold/ThumbnailLoaderThread.h"

#include "base/SaveFile.h"
#include "model/base/ObjectMutex.h"
#include "model/base/VectorImage.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/brookhold/ThumbnailProvider.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPixmap>

#include <sys/prctl.h>

namespace Hueloom {
namespace Brookhold {

namespace {

// The side of the box file thumbnails fit in, as the image loader's.
constexpr int kThumbnailSide = 128;

QString storedThumbnailPath(const QString &filePath)
{
    // Named by a digest: no part of the file's path reaches the cache's.
    const QByteArray digest = QCryptographicHash::hash(filePath.toUtf8(), QCryptographicHash::Sha256).toHex();
    return ThumbnailProvider::cacheFolder() + QLatin1Char('/') + QString::fromLatin1(digest) + QStringLiteral(".png");
}

// A stored thumbnail counts while its file has not changed since.
QIcon readStoredThumbnail(const QString &filePath)
{
    const QFileInfo stored(storedThumbnailPath(filePath));
    const QFileInfo file(filePath);
    if (!stored.exists() || !file.exists() || stored.lastModified() < file.lastModified())
        return QIcon();
    const QPixmap pixmap(stored.filePath(), "PNG");
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

void storeThumbnail(const QString &filePath, const QIcon &thumbnail)
{
    const QList<QSize> sizes = thumbnail.availableSizes();
    if (sizes.isEmpty())
        return;
    const QPixmap pixmap = thumbnail.pixmap(sizes.last());
    saveFile(
        storedThumbnailPath(filePath), [&](QIODevice &file) { return pixmap.save(&file, "PNG"); }, nullptr,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Artwork has no decoder of its own: it is drawn as the canvas draws it.
QIcon svgThumbnail(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() > maxBytes || !file.open(QIODevice::ReadOnly))
        return QIcon();
    VectorImage artwork;
    artwork.setSvg(file.readAll());
    const QImage picture = artwork.picture(QSize(kThumbnailSide, kThumbnailSide));
    if (picture.isNull())
        return QIcon();
    const QPixmap pixmap = QPixmap::fromImage(picture);
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Selected, QIcon::Off);
    return icon;
}

} // namespace

ThumbnailLoaderThread::ThumbnailLoaderThread() = default;

ThumbnailLoaderThread::~ThumbnailLoaderThread() = default;

void ThumbnailLoaderThread::enqueue(const QString &stringId)
{
    QMutexLocker locker(&m_requestQueueMutex);
    if (!m_requestQueue.contains(stringId))
        m_requestQueue.append(stringId);
    m_requestQueueCondition.wakeOne();
}

QString ThumbnailLoaderThread::takeFirst()
{
    QMutexLocker locker(&m_requestQueueMutex);
    while (m_requestQueue.isEmpty())
        m_requestQueueCondition.wait(&m_requestQueueMutex);
    return m_requestQueue.takeFirst();
}

void ThumbnailLoaderThread::removeFirstOccurrence(const QString &stringId)
{
    QMutexLocker locker(&m_requestQueueMutex);
    m_requestQueue.removeOne(stringId);
}

QString ThumbnailLoaderThread::currentRequest() const
{
    QMutexLocker locker(&m_currentRequestMutex);
    return m_currentRequest;
}

// Our own images rather than the desktop's: those come from a widget style,
// which needs a QApplication and the GUI thread, and generic icons are asked
// for by scripts and by the loader's own thread. A new icon each time, as
// an icon loads its pixmaps lazily and is not to be shared across threads.
QIcon ThumbnailLoaderThread::genericIcon(const Resource &resource)
{
    if (resource.isRepository())
        return QIcon(QStringLiteral(":/Brookhold/Icons/Drive.png"));
    const bool folder = resource.resourceType() == ResourceType_Directory || resource.hasChildren();
    return QIcon(folder ? QStringLiteral(":/Brookhold/Icons/Folder.png")
                        : QStringLiteral(":/Brookhold/Icons/File.png"));
}

QIcon ThumbnailLoaderThread::genericIcon(const QFileInfo &file)
{
    return QIcon(file.isDir() ? QStringLiteral(":/Brookhold/Icons/Folder.png")
                              : QStringLiteral(":/Brookhold/Icons/File.png"));
}

void ThumbnailLoaderThread::run()
{
    // Named for the tools that list a process's threads.
    prctl(PR_SET_NAME, objectName().left(15).toLocal8Bit().constData());
    while (!isInterruptionRequested()) {
        const QString request = takeFirst();
        {
            QMutexLocker locker(&m_currentRequestMutex);
            m_currentRequest = request;
        }
        if (!request.isNull() && !isInterruptionRequested())
            process(request);
        QMutexLocker locker(&m_currentRequestMutex);
        m_currentRequest = QString();
    }
}

void ThumbnailLoaderThread::process(const QString &stringId)
{
    if (isStringIdentifierAFilesystemPath(stringId)) {
        const QString path = stringIdentifierToFilesystemPath(stringId);
        // Images show themselves; 3D projects the picture stored with them.
        const int type = ResourceTypeInfo::getResourceTypeByFilesystemPath(path);
        if (type != ResourceType_Image && type != ResourceType_Slx)
            return;
        QIcon icon = readStoredThumbnail(path);
        if (icon.isNull()) {
            const ResourceTypeInfo &info = ResourceTypeInfo::getResourceTypeInfo(type);
            if (!info.loader)
                return;
            icon = info.loader->loadThumbnail(nullptr, path);
            if (icon.isNull() && QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0)
                icon = svgThumbnail(path, info.loader->maxFileBytes());
            storeThumbnail(path, icon);
        }
        // A project saved without a picture keeps its generic icon.
        if (type == ResourceType_Image || !icon.isNull())
            emit fileThumbnailReady(path, icon);
        return;
    }
    Manager *manager = Manager::InstancePtr();
    const ResourceSP resource = manager ? manager->findResourceByStringId(stringId) : ResourceSP();
    if (!resource)
        return;
    ResourceSP target = resource->referenceFinalTarget();
    if (!target)
        target = resource;
    QIcon icon;
    if (target->isLoaded()) {
        if (const AssetSP asset = target->asset())
            icon = asset->thumbnail();
    }
    if (icon.isNull()) {
        const ResourceSP repository = target->repository();
        if (auto *owner = qobject_cast<Repository *>(repository.data()))
            icon = owner->loadThumbnail(*target);
    }
    if (icon.isNull())
        icon = genericIcon(*target);
    {
        // What is stored now is this state's picture.
        ObjectMutexLocker locker(resource->mutex());
        resource->m_thumbnailDirty = false;
    }
    resource->setThumbnail(icon, Oberline::Base::Hash());
}

} // namespace Brookhold
} // namespace Hueloom
