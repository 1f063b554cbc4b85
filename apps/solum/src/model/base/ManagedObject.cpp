/*
 * Keeps a process-wide set of living managed objects and passes their footprint and lock changes
 * to the memory manager when one exists. The set lets a manager created later find objects that
 * came first. The three reporting calls take the object's own lock before the manager takes its
 * mutex, and that order must be kept.
 */
#include "model/base/ManagedObject.h"

#include "model/base/MemoryManager.h"

namespace Hueloom {

std::mutex &ManagedObject::registryMutex()
{
    static std::mutex *instance = new std::mutex; // objects may outlive static destruction
    return *instance;
}

std::unordered_set<ManagedObject *> &ManagedObject::registry()
{
    // Never deleted, like its mutex, because a late destructor still erases itself from the set.
    static auto *instance = new std::unordered_set<ManagedObject *>;
    return *instance;
}

ManagedObject::ManagedObject()
{
    {
        const std::lock_guard<std::mutex> guard(registryMutex());
        registry().insert(this);
    }
    // The footprint queries reach the base versions here and report zero, so
    // a new object is listed only by its first non-zero update.
    if (MemoryManager *manager = MemoryManager::InstancePtr())
        manager->trackObject(*this);
}

ManagedObject::~ManagedObject()
{
    {
        // Leaving the set comes first, so that adoptUntracked cannot find the object once the
        // manager has forgotten it.
        const std::lock_guard<std::mutex> guard(registryMutex());
        registry().erase(this);
    }
    if (MemoryManager *manager = MemoryManager::InstancePtr())
        manager->forgetObject(*this);
}

void ManagedObject::releaseRam()
{
}

quint64 ManagedObject::memoryFootprintRam() const
{
    return 0;
}

quint64 ManagedObject::memoryFootprintGpu() const
{
    return 0;
}

void ManagedObject::updateMemoryFootprint() const
{
    // The lock covers both the reading of the footprint and its booking, so two reports that hold
    // it cannot overtake each other.
    const LockableLocker locker(*this);
    if (MemoryManager *manager = MemoryManager::InstancePtr())
        manager->updateObject(const_cast<ManagedObject &>(*this));
}

void ManagedObject::lockInMemory() const
{
    const LockableLocker locker(*this);
    if (MemoryManager *manager = MemoryManager::InstancePtr())
        manager->lockObject(const_cast<ManagedObject &>(*this));
}

void ManagedObject::unlockInMemory() const
{
    const LockableLocker locker(*this);
    if (MemoryManager *manager = MemoryManager::InstancePtr())
        manager->unlockObject(const_cast<ManagedObject &>(*this));
}

} // namespace Hueloom
