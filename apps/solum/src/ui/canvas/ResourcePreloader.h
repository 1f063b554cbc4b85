#pragma once

#include "model/base/ObjectPointer.h"

#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

namespace Hueloom {
namespace Brookhold {
class Resource;
}
namespace Canvas {
namespace UI {

// Loads resources on a worker thread with a GL context of its own, so that
// a later request for the asset finds it loaded. One per process.
class ResourcePreloader
{
public:
    class ResourcePreloaderThread : public QThread
    {
    public:
        void push(const ObjectPointer<Brookhold::Resource> &resource);
        ObjectPointer<Brookhold::Resource> pop();
        int queuedCount();

    protected:
        void run() override;

    private:
        QList<ObjectPointer<Brookhold::Resource>> m_entries;
        QMutex m_mutex;
        QWaitCondition m_condition;
    };

    ResourcePreloader();
    ~ResourcePreloader();
    ResourcePreloader(const ResourcePreloader &) = delete;
    ResourcePreloader &operator=(const ResourcePreloader &) = delete;

    static ResourcePreloader *instance();

    // Callable from any thread.
    void preload(const ObjectPointer<Brookhold::Resource> &resource);

    ResourcePreloaderThread *thread() const { return m_thread; }

private:
    ResourcePreloaderThread *m_thread = nullptr;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
