#pragma once

#include <QMutex>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define HUELOOM_TSAN_ACQUIRE(addr) __tsan_acquire(const_cast<void *>(static_cast<const void *>(addr)))
#define HUELOOM_TSAN_RELEASE(addr) __tsan_release(const_cast<void *>(static_cast<const void *>(addr)))
#else
#define HUELOOM_TSAN_ACQUIRE(addr) ((void)0)
#define HUELOOM_TSAN_RELEASE(addr) ((void)0)
#endif

namespace Hueloom {

// QMutex locks inside the Qt library, which ThreadSanitizer builds do not
// instrument; these helpers tell the sanitizer about the ordering so that it
// checks the data the mutex guards instead of reporting every access.
inline void lockObjectMutex(QMutex &mutex)
{
    mutex.lock();
    HUELOOM_TSAN_ACQUIRE(&mutex);
}

inline bool tryLockObjectMutex(QMutex &mutex)
{
    if (!mutex.tryLock())
        return false;
    HUELOOM_TSAN_ACQUIRE(&mutex);
    return true;
}

inline void unlockObjectMutex(QMutex &mutex)
{
    HUELOOM_TSAN_RELEASE(&mutex);
    mutex.unlock();
}

// Scoped hold of an object mutex that can be let go early.
class ObjectMutexLocker
{
public:
    explicit ObjectMutexLocker(QMutex &mutex)
        : m_mutex(&mutex)
    {
        lockObjectMutex(mutex);
    }
    ~ObjectMutexLocker() { unlock(); }

    void unlock()
    {
        if (m_mutex)
            unlockObjectMutex(*m_mutex);
        m_mutex = nullptr;
    }

    ObjectMutexLocker(const ObjectMutexLocker &) = delete;
    ObjectMutexLocker &operator=(const ObjectMutexLocker &) = delete;

private:
    QMutex *m_mutex;
};

} // namespace Hueloom
