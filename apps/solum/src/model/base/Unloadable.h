#pragma once

#include "model/base/ILockable.h"
#include "model/base/INamed.h"

#include <list>

namespace Hueloom {

class MemoryManager;

// Mix-in through which the memory manager sees objects that can drop what
// they have loaded. The membership fields are written only by the manager,
// under its mutex.
class Unloadable : public virtual ILockable, public virtual INamed
{
public:
    Unloadable();
    virtual ~Unloadable();

    // Lists (true) or withdraws (false) the object with the memory manager,
    // under the object's own lock.
    virtual void markUnloadable(bool unloadable) const;

    // Asked by the memory manager when memory is over budget.
    virtual void unloadIfNotUsed();

    // Whether the manager currently lists the object (a snapshot).
    bool isListedAsUnloadable() const;

protected:
    // Withdraws the object without taking its own lock; for destructors of
    // derived classes that must leave the list before their members go.
    void withdrawFromMemoryManager() const;

private:
    friend class MemoryManager;

    Unloadable(const Unloadable &) = delete;
    Unloadable &operator=(const Unloadable &) = delete;

    mutable std::list<Unloadable *> *m_unloadableList = nullptr;
    mutable std::list<Unloadable *>::iterator m_unloadablePosition;
};

} // namespace Hueloom
