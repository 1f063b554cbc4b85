#include "model/brookhold/ThumbnailProvider.h"

#include "base/SaveFile.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/StringIdentifiers.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPixmap>
#include <QStandardPaths>

namespace Hueloom {
namespace Brookhold {

ThumbnailProvider::ThumbnailProvider()
{
    m_fileThumbnailCache.setMaxCost(100);
    connect(&m_loaderThread, &ThumbnailLoaderThread::fileThumbnailReady, this, &ThumbnailProvider::catchFileThumbnail);
    if (OpenGL::ContextProvider *contexts = OpenGL::ContextProvider::InstancePtr())
        contexts->createContext(&m_loaderThread);
    m_loaderThread.setObjectName(QStringLiteral("ThumbnailProvider"));
    m_loaderThread.start(QThread::InheritPriority);
}

ThumbnailProvider::~ThumbnailProvider()
{
    m_loaderThread.requestInterruption();
    m_loaderThread.enqueue(QString());
    m_loaderThread.wait();
    m_fileThumbnailCache.clear();
}

QString ThumbnailProvider::cacheFolder()
{
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/thumbnails");
    if (QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

QString ThumbnailProvider::storedThumbnailPath(const QString &filePath)
{
    // Named by a digest: no part of the file's path reaches the cache's.
    const QByteArray digest = QCryptographicHash::hash(filePath.toUtf8(), QCryptographicHash::Sha256).toHex();
    return cacheFolder() + QLatin1Char('/') + QString::fromLatin1(digest) + QStringLiteral(".png");
}

QIcon ThumbnailProvider::provideThumbnailFor(const ObjectPointer<Resource> &resource)
{
    if (!resource)
        return QIcon();
    const QString stringId = resource->absoluteStringId();
    const bool busy = m_loaderThread.currentRequest() == stringId;
    ResourceSP target = resource->referenceFinalTarget();
    if (!target)
        target = resource;
    QIcon icon;
    if (target->isLoaded()) {
        if (const AssetSP asset = target->asset())
            icon = asset->thumbnail();
    }
    if (icon.isNull()) {
        icon = ThumbnailLoaderThread::genericIcon(*target);
        m_loaderThread.enqueue(stringId);
    } else if (busy) {
        // The worker may be reading the state from before the change.
        m_loaderThread.enqueue(stringId);
    } else {
        m_loaderThread.removeFirstOccurrence(stringId);
    }
    return icon;
}

QIcon ThumbnailProvider::provideThumbnailFor(const QString &filePath)
{
    if (filePath.isEmpty())
        return QIcon();
    if (QIcon *cached = m_fileThumbnailCache.object(filePath))
        return *cached;
    // A stored thumbnail counts while its file has not changed since.
    const QFileInfo stored(storedThumbnailPath(filePath));
    const QFileInfo file(filePath);
    if (stored.exists() && file.exists() && stored.lastModified() >= file.lastModified()) {
        const QPixmap pixmap(stored.filePath(), "PNG");
        if (!pixmap.isNull()) {
            m_fileThumbnailCache.insert(filePath, new QIcon(pixmap), 1);
            return QIcon(pixmap);
        }
    }
    const QString stringId = stringIdentifierFromFilesystemPath(filePath);
    if (m_loaderThread.currentRequest() != stringId)
        m_loaderThread.enqueue(stringId);
    const OpenGL::ScopedGLContext context;
    return QFileIconProvider().icon(file);
}

void ThumbnailProvider::catchFileThumbnail(QString filePath, QIcon thumbnail)
{
    if (QIcon *cached = m_fileThumbnailCache.object(filePath))
        *cached = thumbnail;
    else
        m_fileThumbnailCache.insert(filePath, new QIcon(thumbnail), 1);
    const QList<QSize> sizes = thumbnail.availableSizes();
    if (!sizes.isEmpty()) {
        const QPixmap pixmap = thumbnail.pixmap(sizes.last());
        saveFile(
            storedThumbnailPath(filePath), [&](QIODevice &file) { return pixmap.save(&file, "PNG"); }, nullptr,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    emit fileThumbnailReady(filePath, thumbnail);
}

} // namespace Brookhold
} // namespace Hueloom
