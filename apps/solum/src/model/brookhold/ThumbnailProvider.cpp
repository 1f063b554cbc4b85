/*
 * Answers an icon request at once, from a loaded asset, from memory or with a generic icon, and
 * queues a string identifier for the loader thread when the real thumbnail is still to be made. A
 * finished file thumbnail returns through the signal connected in the constructor, enters the
 * memory cache and is announced onward.
 */
#include "model/brookhold/ThumbnailProvider.h"

#include "model/brookhold/Resource.h"
#include "model/brookhold/StringIdentifiers.h"
#include "renderer/opengl/ContextProvider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Hueloom {
namespace Brookhold {

ThumbnailProvider::ThumbnailProvider()
{
    // Entries are inserted at cost 1, so the limit counts icons, not bytes.
    m_fileThumbnailCache.setMaxCost(100);
    connect(&m_loaderThread, &ThumbnailLoaderThread::fileThumbnailReady, this, &ThumbnailProvider::catchFileThumbnail);
    if (OpenGL::ContextProvider *contexts = OpenGL::ContextProvider::InstancePtr())
        contexts->createContext(&m_loaderThread);
    m_loaderThread.setObjectName(QStringLiteral("ThumbnailProvider"));
    m_loaderThread.start(QThread::InheritPriority);
}

ThumbnailProvider::~ThumbnailProvider()
{
    // The empty entry wakes a worker waiting in takeFirst(); wait() then holds the members alive
    // until run() has returned.
    m_loaderThread.requestInterruption();
    m_loaderThread.enqueue(QString());
    m_loaderThread.wait();
    m_fileThumbnailCache.clear();
}

QString ThumbnailProvider::cacheFolder()
{
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/thumbnails");
    // mkpath() also succeeds for an existing folder, so its permissions are set again on each
    // call.
    if (QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

QIcon ThumbnailProvider::provideThumbnailFor(const ObjectPointer<Resource> &resource)
{
    if (!resource)
        return QIcon();
    const QString stringId = resource->absoluteStringId();
    // Read before the icon: read after it, a worker finishing in between would leave an outdated
    // icon here and its request dropped below.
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
    const QString stringId = stringIdentifierFromFilesystemPath(filePath);
    if (m_loaderThread.currentRequest() != stringId)
        m_loaderThread.enqueue(stringId);
    return ThumbnailLoaderThread::genericIcon(QFileInfo(filePath));
}

void ThumbnailProvider::catchFileThumbnail(QString filePath, QIcon thumbnail)
{
    // An existing entry is overwritten in place; a new icon belongs to the cache.
    if (QIcon *cached = m_fileThumbnailCache.object(filePath))
        *cached = thumbnail;
    else
        m_fileThumbnailCache.insert(filePath, new QIcon(thumbnail), 1);
    emit fileThumbnailReady(filePath, thumbnail);
}

} // namespace Brookhold
} // namespace Hueloom
