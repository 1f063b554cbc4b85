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
    virtual void lock() const {}
    virtual void unlock() const {}
};

} // namespace Hueloom
