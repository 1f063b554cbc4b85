/*
 * Queues resources for a worker thread that loads their final targets ahead of use. preload drops
 * what is null, loaded or loading and pushes the rest, and run pops the entries in order and calls
 * asset on each target that still needs it. The mutex guards the list, and the condition lets the
 * worker sleep while it is empty.
 */
#include "ui/canvas/ResourcePreloader.h"

#include "model/brookhold/Resource.h"
#include "renderer/opengl/ContextProvider.h"

#include <QMutexLocker>

#include <atomic>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

std::atomic<ResourcePreloader *> s_instance{nullptr};

bool isLoadedOrLoading(const Brookhold::Resource *resource)
{
    return resource->isLoaded() || resource->isLoading();
}

} // namespace

void ResourcePreloader::ResourcePreloaderThread::push(const ObjectPointer<Brookhold::Resource> &resource)
{
    QMutexLocker locker(&m_mutex);
    // A null entry skips the duplicate check and is queued, since the destructor needs it to end
    // the wait in pop.
    if (resource) {
        for (const ObjectPointer<Brookhold::Resource> &entry : m_entries)
            if (entry.data() == resource.data())
                return;
    }
    m_entries.append(resource);
    m_condition.wakeOne();
}

ObjectPointer<Brookhold::Resource> ResourcePreloader::ResourcePreloaderThread::pop()
{
    QMutexLocker locker(&m_mutex);
    // A loop, not an if: wait can return while the list is still empty, and takeFirst needs an
    // entry.
    while (m_entries.isEmpty())
        m_condition.wait(&m_mutex);
    return m_entries.takeFirst();
}

int ResourcePreloader::ResourcePreloaderThread::queuedCount()
{
    QMutexLocker locker(&m_mutex);
    return m_entries.size();
}

void ResourcePreloader::ResourcePreloaderThread::run()
{
    while (!isInterruptionRequested()) {
        const ObjectPointer<Brookhold::Resource> entry = pop();
        if (!entry)
            continue;
        // Asked again: another thread may have loaded it meanwhile.
        const Brookhold::ResourceSP target = entry->referenceFinalTarget();
        if (target && !isLoadedOrLoading(target.data()))
            target->asset();
    }
}

ResourcePreloader::ResourcePreloader()
{
    s_instance = this;
    m_thread = new ResourcePreloaderThread();
    // The context is set up before start, so it is there when run loads its first resource.
    if (OpenGL::ContextProvider *provider = OpenGL::ContextProvider::InstancePtr())
        provider->createContext(m_thread);
    m_thread->setObjectName(QStringLiteral("ResourcePreloader"));
    m_thread->start(QThread::InheritPriority);
}

ResourcePreloader::~ResourcePreloader()
{
    // Set before the push, so that a worker woken by the null entry finds the flag at its next
    // loop test.
    m_thread->requestInterruption();
    // A null entry wakes a waiting worker.
    m_thread->push(ObjectPointer<Brookhold::Resource>());
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    s_instance = nullptr;
}

ResourcePreloader *ResourcePreloader::instance()
{
    return s_instance;
}

void ResourcePreloader::preload(const ObjectPointer<Brookhold::Resource> &resource)
{
    if (!resource)
        return;
    const Brookhold::ResourceSP target = resource->referenceFinalTarget();
    if (!target || isLoadedOrLoading(target.data()))
        return;
    m_thread->push(resource);
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
