#include "model/base/Unloadable.h"

#include "model/base/MemoryManager.h"

namespace Hueloom {

Unloadable::Unloadable() = default;

Unloadable::~Unloadable()
{
    // The object's own lock is no longer reachable here (the derived part is
    // gone); the manager's mutex alone guards the list.
    withdrawFromMemoryManager();
}

void Unloadable::markUnloadable(bool unloadable) const
{
    const LockableLocker locker(*this);
    if (MemoryManager *manager = MemoryManager::InstancePtr())
        manager->markUnloadable(const_cast<Unloadable &>(*this), unloadable);
}

void Unloadable::unloadIfNotUsed()
{
}

bool Unloadable::isListedAsUnloadable() const
{
    if (MemoryManager *manager = MemoryManager::InstancePtr())
        return manager->isListed(*this);
    return false;
}

void Unloadable::withdrawFromMemoryManager() const
{
    if (MemoryManager *manager = MemoryManager::InstancePtr())
        manager->markUnloadable(const_cast<Unloadable &>(*this), false);
}

} // namespace Hueloom
