#include "model/base/ManagedObject.h"

#include "model/base/MemoryManager.h"

namespace Hueloom {

ManagedObject::ManagedObject()
{
    // The footprint queries reach the base versions here and report zero, so
    // a new object is listed only by its first non-zero update.
    if (MemoryManager *manager = MemoryManager::InstancePtr())
        manager->trackObject(*this);
}

ManagedObject::~ManagedObject()
{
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
