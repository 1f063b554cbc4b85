#pragma once

#include "model/base/ILockable.h"
#include "model/base/INamed.h"

#include <QtGlobal>

#include <list>
#include <mutex>
#include <unordered_set>

namespace Hueloom {

class MemoryManager;
class RefCountedObject;

// Mix-in for objects whose memory the manager may reclaim without unloading
// them (texture payloads). All fields belong to the manager and are touched
// only under its mutex.
class ManagedObject : public virtual ILockable, public virtual INamed
{
public:
    ManagedObject();
    virtual ~ManagedObject();

    virtual void releaseRam();
    virtual quint64 memoryFootprintRam() const;
    virtual quint64 memoryFootprintGpu() const;

    // Derived classes call these when the size of what they hold changes, or
    // to keep their RAM copy while they need it.
    void updateMemoryFootprint() const;
    void lockInMemory() const;
    void unlockInMemory() const;

protected:
    // As Unloadable::setCountedSelf: the manager keeps a counted object alive
    // while it releases its memory.
    void setCountedSelf(RefCountedObject *self) { m_countedSelf = self; }

private:
    friend class MemoryManager;

    enum class Membership
    {
        None,
        Locked,
        Unlocked
    };

    // Every living object, so that a budget set later reaches the objects
    // whose footprint no manager has heard of yet.
    static std::mutex &registryMutex();
    static std::unordered_set<ManagedObject *> &registry();

    ManagedObject(const ManagedObject &) = delete;
    ManagedObject &operator=(const ManagedObject &) = delete;

    RefCountedObject *m_countedSelf = nullptr;
    mutable quint64 m_reportedRam = 0;
    mutable quint64 m_reportedGpu = 0;
    mutable int m_lockCount = 0;
    mutable Membership m_membership = Membership::None;
    mutable std::list<ManagedObject *>::iterator m_position;
};

} // namespace Hueloom
