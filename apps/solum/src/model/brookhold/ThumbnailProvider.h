#pragma once

#include "model/base/ObjectPointer.h"
#include "model/base/Singleton.h"
#include "model/brookhold/ThumbnailLoaderThread.h"

#include <QCache>
#include <QIcon>
#include <QObject>
#include <QString>

namespace Hueloom {
namespace Brookhold {

class Resource;

// Answers icons of resources and files at once with the best one at hand and
// has the real thumbnails made on its worker thread. File thumbnails are
// kept for the 100 most recently used paths; the worker also keeps them on
// disk in the user's private cache folder so that they survive the program.
class ThumbnailProvider : public QObject, public Singleton<ThumbnailProvider>
{
    Q_OBJECT

public:
    ThumbnailProvider();
    ~ThumbnailProvider() override;

    QIcon provideThumbnailFor(const ObjectPointer<Resource> &resource);
    QIcon provideThumbnailFor(const QString &filePath);

    // The folder of the stored file thumbnails (made with mode 0700).
    static QString cacheFolder();
    bool isFileThumbnailCached(const QString &filePath) const { return m_fileThumbnailCache.contains(filePath); }
    int fileThumbnailCacheSize() const { return m_fileThumbnailCache.size(); }

signals:
    void fileThumbnailReady(QString filePath, QIcon thumbnail);

private slots:
    void catchFileThumbnail(QString filePath, QIcon thumbnail);

private:
    ThumbnailLoaderThread m_loaderThread;
    QCache<QString, QIcon> m_fileThumbnailCache;
};

} // namespace Brookhold
} // namespace Hueloom
