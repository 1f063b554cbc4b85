#pragma once

#include "model/base/ILockable.h"
#include "model/base/INamed.h"

#include <list>

namespace Hueloom {

class MemoryManager;
class RefCountedObject;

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
    // A counted object names itself here (in its constructor): the memory
    // manager then keeps it alive while it asks it to unload, and passes over
    // one whose last reference is gone. An object without one must outlive
    // the manager's calls by other means.
    void setCountedSelf(RefCountedObject *self) { m_countedSelf = self; }

    // Withdraws the object without taking its own lock; for destructors of
    // derived classes that must leave the list before their members go.
    void withdrawFromMemoryManager() const;

private:
    friend class MemoryManager;

    Unloadable(const Unloadable &) = delete;
    Unloadable &operator=(const Unloadable &) = delete;

    RefCountedObject *m_countedSelf = nullptr;
    mutable std::list<Unloadable *> *m_unloadableList = nullptr;
    mutable std::list<Unloadable *>::iterator m_unloadablePosition;
};

} // namespace Hueloom
