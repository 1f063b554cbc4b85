#pragma once

#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define HUELOOM_TSAN_ACQUIRE(addr) __tsan_acquire(const_cast<void *>(static_cast<const void *>(addr)))
#define HUELOOM_TSAN_RELEASE(addr) __tsan_release(const_cast<void *>(static_cast<const void *>(addr)))
#else
#define HUELOOM_TSAN_ACQUIRE(addr) ((void)0)
#define HUELOOM_TSAN_RELEASE(addr) ((void)0)
#endif

namespace Hueloom {

// Lock-order checker. Every lock taken through the helpers below while the
// thread already holds others records "held before taken" for each pair of
// named locks; taking a pair the other way round than seen before is an
// inversion that can deadlock, and is reported with the names of the locks
// both times held, once for each kind of pair (two classes of object, or two
// fixed names). Try-locks never block, so they are held but never checked. On by default in Debug builds; test builds turn it on through
// HUELOOM_LOCK_ORDER_CHECK (see the end of this file).
namespace LockOrder {

// Describes a named lock when a report or a new pair needs its name; the kind
// (a class name) groups the reports.
using Describer = QString (*)(const void *owner);
using KindOf = const char *(*)(const void *owner);
// Whether the owner is of the named class or derives from it.
using Inherits = bool (*)(const void *owner, const char *className);
// Receives each inversion's report; the default logs it at error level.
using Reporter = std::function<void(const QString &report)>;

bool isEnabled();
void setEnabled(bool enabled);

// Only named locks are checked: a lock unknown to the checker (or forgotten)
// is held but never compared, so a freed lock's address reused by another
// lock never inherits its pairs.
void name(const void *lock, const void *owner, Describer describer, KindOf kindOf, Inherits inherits = nullptr);
void name(const void *lock, const char *fixedName);
void forget(const void *lock);

// Names a lock for the lifetime of a member declared right after it.
class Named
{
public:
    Named(const void *lock, const char *fixedName)
        : m_lock(lock)
    {
        name(lock, fixedName);
    }
    ~Named() { forget(m_lock); }
    Named(const Named &) = delete;
    Named &operator=(const Named &) = delete;

private:
    const void *m_lock;
};

// The pairs of kinds the model takes both ways round on purpose, each with
// its reason; an inversion or cycle made only of such pairs is not
// reported. A kind is a class (matching its subclasses) or a fixed name.
struct AllowedPair
{
    const char *first;
    const char *second;
    const char *reason;
};
const AllowedPair *allowedPairs(int *count);

Reporter setReporter(Reporter reporter);
// Lets every kind of inversion be reported again.
void forgetReports();

// Scope of a documented exception to the order: locks taken on this thread
// while it lives are neither checked nor recorded.
class Exception
{
public:
    explicit Exception(const char *why);
    ~Exception();
    Exception(const Exception &) = delete;
    Exception &operator=(const Exception &) = delete;
};

namespace Detail {
extern std::atomic<bool> enabled;
void willLock(const void *lock);
void locked(const void *lock, bool tried);
void unlocked(const void *lock);
} // namespace Detail

} // namespace LockOrder

// The recursive lock of every model object. A recursive QMutex allocates its
// own private part when made, and a document being opened makes hundreds of
// thousands of objects; this one is the size of three words and allocates
// nothing. The owner is atomic so that a thread can tell whether it already
// holds the lock; the count is only touched by the holder.
class RecursiveMutex
{
public:
    RecursiveMutex() = default;
    RecursiveMutex(const RecursiveMutex &) = delete;
    RecursiveMutex &operator=(const RecursiveMutex &) = delete;

    void lock()
    {
        const Qt::HANDLE self = QThread::currentThreadId();
        if (reentered(self))
            return;
        m_mutex.lock();
        acquired(self);
    }

    bool tryLock()
    {
        const Qt::HANDLE self = QThread::currentThreadId();
        if (reentered(self))
            return true;
        if (!m_mutex.tryLock())
            return false;
        acquired(self);
        return true;
    }

    void unlock()
    {
        Q_ASSERT(m_owner.load(std::memory_order_relaxed) == QThread::currentThreadId());
        if (--m_count > 0)
            return;
        m_owner.store(nullptr, std::memory_order_relaxed);
        // The inner QMutex lives in the Qt library, which ThreadSanitizer
        // builds do not instrument.
        HUELOOM_TSAN_RELEASE(this);
        m_mutex.unlock();
    }

private:
    // Only the holder can read itself as the owner.
    bool reentered(Qt::HANDLE self)
    {
        if (m_owner.load(std::memory_order_relaxed) != self)
            return false;
        ++m_count;
        return true;
    }

    void acquired(Qt::HANDLE self)
    {
        HUELOOM_TSAN_ACQUIRE(this);
        m_owner.store(self, std::memory_order_relaxed);
        m_count = 1;
    }

    std::atomic<Qt::HANDLE> m_owner{nullptr};
    QMutex m_mutex;
    int m_count = 0;
};

// QMutex locks inside the Qt library, which ThreadSanitizer builds do not
// instrument; these helpers tell the sanitizer about the ordering so that it
// checks the data the mutex guards instead of reporting every access.
inline void tsanAcquired([[maybe_unused]] QMutex &mutex)
{
    HUELOOM_TSAN_ACQUIRE(&mutex);
}
inline void tsanReleasing([[maybe_unused]] QMutex &mutex)
{
    HUELOOM_TSAN_RELEASE(&mutex);
}
// A RecursiveMutex tells the sanitizer itself.
inline void tsanAcquired(RecursiveMutex &)
{
}
inline void tsanReleasing(RecursiveMutex &)
{
}

template <typename Mutex>
inline void lockObjectMutex(Mutex &mutex)
{
    const bool checking = LockOrder::Detail::enabled.load(std::memory_order_relaxed);
    if (checking)
        LockOrder::Detail::willLock(&mutex);
    mutex.lock();
    tsanAcquired(mutex);
    if (checking)
        LockOrder::Detail::locked(&mutex, false);
}

template <typename Mutex>
inline bool tryLockObjectMutex(Mutex &mutex)
{
    if (!mutex.tryLock())
        return false;
    tsanAcquired(mutex);
    if (LockOrder::Detail::enabled.load(std::memory_order_relaxed))
        LockOrder::Detail::locked(&mutex, true);
    return true;
}

template <typename Mutex>
inline void unlockObjectMutex(Mutex &mutex)
{
    // Forgotten by the thread even if checking was switched off meanwhile.
    LockOrder::Detail::unlocked(&mutex);
    tsanReleasing(mutex);
    mutex.unlock();
}

// Scoped hold of an object mutex that can be let go early.
class ObjectMutexLocker
{
public:
    // Adopt takes over a hold the caller already has, to let it go here.
    enum class Hold
    {
        Take,
        Adopt
    };

    explicit ObjectMutexLocker(RecursiveMutex &mutex, Hold hold = Hold::Take)
        : m_recursive(&mutex)
    {
        if (hold == Hold::Take)
            lockObjectMutex(mutex);
    }
    explicit ObjectMutexLocker(QMutex &mutex, Hold hold = Hold::Take)
        : m_plain(&mutex)
    {
        if (hold == Hold::Take)
            lockObjectMutex(mutex);
    }
    ~ObjectMutexLocker() { unlock(); }

    void unlock()
    {
        if (m_held) {
            if (m_recursive)
                unlockObjectMutex(*m_recursive);
            else
                unlockObjectMutex(*m_plain);
        }
        m_held = false;
    }

    // Takes the mutex again after an early unlock().
    void relock()
    {
        if (!m_held) {
            if (m_recursive)
                lockObjectMutex(*m_recursive);
            else
                lockObjectMutex(*m_plain);
        }
        m_held = true;
    }

    // Hands the hold to a callee that adopts it (ObjectMutexLocker::Hold::Adopt)
    // and lets it go; this locker no longer unlocks.
    void release() { m_held = false; }

    ObjectMutexLocker(const ObjectMutexLocker &) = delete;
    ObjectMutexLocker &operator=(const ObjectMutexLocker &) = delete;

private:
    // One of the two is set.
    RecursiveMutex *m_recursive = nullptr;
    QMutex *m_plain = nullptr;
    bool m_held = true;
};

} // namespace Hueloom

#if defined(HUELOOM_LOCK_ORDER_CHECK)
namespace {
// Test executables build with HUELOOM_LOCK_ORDER_CHECK: checking starts
// before main() and before any object exists.
[[maybe_unused]] const bool hueloomLockOrderCheckOn = (Hueloom::LockOrder::setEnabled(true), true);
} // namespace
#endif
