#pragma once

#include <QFileInfo>
#include <QIcon>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

namespace Hueloom {
namespace Brookhold {

class Resource;

// The worker of the thumbnail provider: computes thumbnails of queued string
// identifiers, storing those of resources in the resources and announcing
// those of files, which it also reads from and writes to the disk store.
class ThumbnailLoaderThread : public QThread
{
    Q_OBJECT

public:
    ThumbnailLoaderThread();
    ~ThumbnailLoaderThread() override;

    // Appends unless queued already, and wakes the worker.
    void enqueue(const QString &stringId);
    // Waits while the queue is empty.
    QString takeFirst();
    void removeFirstOccurrence(const QString &stringId);
    QString currentRequest() const;

    // The icon a resource gets when nothing better is known.
    static QIcon genericIcon(const Resource &resource);
    static QIcon genericIcon(const QFileInfo &file);

signals:
    void fileThumbnailReady(QString filePath, QIcon thumbnail);

protected:
    void run() override;

private:
    void process(const QString &stringId);

    QList<QString> m_requestQueue;
    QMutex m_requestQueueMutex;
    QWaitCondition m_requestQueueCondition;
    QString m_currentRequest;
    mutable QMutex m_currentRequestMutex;
};

} // namespace Brookhold
} // namespace Hueloom
