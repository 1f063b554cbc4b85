#pragma once

namespace Hueloom {

// Lock interface of model objects. The interface's own versions do nothing.
class ILockable
{
public:
    ILockable() = default;
    ILockable(const ILockable &) = default;
    ILockable &operator=(const ILockable &) = default;
    virtual ~ILockable() = default;

    virtual bool tryLock() const { return true; }
    virtual void lock() const { }
    virtual void unlock() const { }
};

// Scoped hold of a lockable through its own lock()/unlock(), for mix-ins that
// know the object only by this interface.
class LockableLocker
{
public:
    explicit LockableLocker(const ILockable &lockable)
        : m_lockable(lockable)
    {
        m_lockable.lock();
    }
    ~LockableLocker() { m_lockable.unlock(); }

    LockableLocker(const LockableLocker &) = delete;
    LockableLocker &operator=(const LockableLocker &) = delete;

private:
    const ILockable &m_lockable;
};

// Scoped hold of a lockable taken with tryLock(); isHeld() says whether the
// try succeeded, and only a held lock is let go at the end of the scope.
class TriedLock
{
public:
    explicit TriedLock(const ILockable &lockable)
        : m_lockable(lockable)
        , m_held(lockable.tryLock())
    {
    }
    ~TriedLock()
    {
        if (m_held)
            m_lockable.unlock();
    }

    bool isHeld() const { return m_held; }

    TriedLock(const TriedLock &) = delete;
    TriedLock &operator=(const TriedLock &) = delete;

private:
    const ILockable &m_lockable;
    bool m_held;
};

} // namespace Hueloom
