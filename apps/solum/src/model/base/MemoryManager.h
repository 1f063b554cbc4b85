#pragma once

#include "model/base/ManagedObject.h"
#include "model/base/Singleton.h"
#include "model/base/Unloadable.h"

#include <QMutex>
#include <QObject>
#include <QSet>
#include <QtGlobal>

#include <list>

namespace Hueloom {

class INamed;
class PerfCounter;

// Keeps loaded assets and texture payloads within one RAM budget: over
// budget it first asks unloadable objects to unload, then managed objects to
// release their RAM, oldest first, until the total fits.
//
// Lock order: an object's own lock, then the manager's mutex. The manager
// never takes an object's lock while it holds its mutex: it lists what to ask
// under the mutex, lets it go, then tries each object's lock and skips what
// is busy.
class MemoryManager : public QObject, public Singleton<MemoryManager>
{
public:
    MemoryManager();
    ~MemoryManager() override;

    // Reads the texture RAM budget from the settings and enforces it.
    void updateRamMemoryMaxSize();
    void ensureMemoryLimitsFullfiled();

    // A temporary reservation (positive) or its return (negative).
    void reserveRam(const INamed &who, qint64 bytes);

    // Snapshots for diagnostics and tests.
    quint64 ramMemoryMaxSize() const;
    qint64 ramInUse() const;
    qint64 gpuInUse() const;
    int managedObjectCount() const;
    int lockedObjectCount() const;
    int unloadableObjectCount() const;
    bool isListed(const Unloadable &object) const;

private:
    friend class Unloadable;
    friend class ManagedObject;

    void trackObject(ManagedObject &object, bool enforce = true);
    // Lists the counted objects with a footprint that no manager heard of.
    void adoptUntracked();
    void updateObject(ManagedObject &object);
    void forgetObject(ManagedObject &object);
    void lockObject(ManagedObject &object);
    void unlockObject(ManagedObject &object);
    void markUnloadable(Unloadable &object, bool unloadable);

    // The callers hold m_mutex.
    void insertManaged(ManagedObject &object);
    void removeManaged(ManagedObject &object);
    bool isOverBudget() const;
    void sampleCounters(bool ram, bool gpu);
    void logChange(const char *operation, qint64 ramDelta, qint64 gpuDelta, const QString &name) const;

    mutable QMutex m_mutex{QMutex::Recursive};
    std::list<ManagedObject *> m_locked;
    std::list<ManagedObject *> m_unlocked;
    quint64 m_ramMaxSize = 1073741824ull;
    qint64 m_ramInUse = 0;
    qint64 m_gpuInUse = 0;
    std::list<Unloadable *> m_unloadable;
    // Mirrors of the lists by address, so the enforcement walk can tell
    // whether an entry of its copy is still listed without touching it.
    QSet<const Unloadable *> m_unloadableSet;
    QSet<const ManagedObject *> m_unlockedSet;

    PerfCounter *m_ramCounter = nullptr;
    PerfCounter *m_gpuCounter = nullptr;
    bool m_countersLooked = false;
};

// Holds a temporary RAM reservation for the guard's lifetime.
class ReserveRam
{
public:
    ReserveRam(const INamed &who, qint64 bytes);
    ~ReserveRam();

    ReserveRam(const ReserveRam &) = delete;
    ReserveRam &operator=(const ReserveRam &) = delete;

private:
    const INamed *m_who;
    qint64 m_bytes;
};

} // namespace Hueloom
