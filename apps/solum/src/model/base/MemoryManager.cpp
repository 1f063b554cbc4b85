/*
 * Keeps running totals of the RAM and GPU bytes that objects report and, when their sum exceeds
 * the budget, asks unloadable objects to unload and then unlocked managed objects to release RAM.
 * An object is listed from its first non-zero footprint, moves between the locked and unlocked
 * lists with its lock count, and leaves at a zero footprint or on destruction. One mutex guards
 * the totals, the lists and the bookkeeping fields in the objects; it is let go before an object
 * is asked to free memory, since that object reports back here.
 */
#include "model/base/MemoryManager.h"

#include "base/Logging.h"
#include "model/base/INamed.h"
#include "model/base/ObjectMutex.h"
#include "model/base/ObjectPointer.h"
#include "model/base/RefCountedObject.h"

#include "base/PerfCounterManager.h"
#include "renderer/opengl/utils/TextureMemory.h"

#include <QByteArray>
#include <QSettings>
#include <QVariant>

#include <mutex>
#include <vector>

namespace Hueloom {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("MemoryManager");
    return instance;
}

} // namespace

MemoryManager::MemoryManager()
{
    LockOrder::name(&m_mutex, "memory manager");
    // This may already track objects and sample the counters before they are created below;
    // sampleCounters copes by looking them up again on a later call.
    updateRamMemoryMaxSize();
    if (PerfCounterManager *counters = PerfCounterManager::InstancePtr()) {
        counters->createPerfCounter("RamMemory", "RAM Memory", PerfCounter::ManualStep, "MB", 0.0, 50.0, 100);
        counters->createPerfCounter("GpuMemory", "GPU Memory", PerfCounter::ManualStep, "MB", 0.0, 50.0, 100);
    }
}

MemoryManager::~MemoryManager()
{
    LockOrder::forget(&m_mutex);
    ObjectMutexLocker locker(m_mutex);
    // The members are not told: they outlive nothing here, and the main
    // program destroys the manager after them.
    for (ManagedObject *object : m_locked)
        object->m_membership = ManagedObject::Membership::None;
    for (ManagedObject *object : m_unlocked)
        object->m_membership = ManagedObject::Membership::None;
    // A null list marks the object as not listed, so its stored position into the cleared list is
    // not used again.
    for (Unloadable *object : m_unloadable)
        object->m_unloadableList = nullptr;
    m_locked.clear();
    m_unlocked.clear();
    m_unloadable.clear();
    m_unloadableSet.clear();
    m_unlockedSet.clear();
}

void MemoryManager::updateRamMemoryMaxSize()
{
    {
        ObjectMutexLocker locker(m_mutex);
        QSettings settings;
        // The setting is in KB. The 64-bit factor keeps large budgets from overflowing: 4194304 KB
        // gives 4294967296 bytes.
        m_ramMaxSize = OpenGL::getTextureMemoryRamSizeKB(settings) * 1024ull;
    }
    // Both steps run after the mutex is let go. Adoption tracks each object without enforcing, so
    // the limit is checked once here with the totals complete.
    adoptUntracked();
    ensureMemoryLimitsFullfiled();
}

void MemoryManager::adoptUntracked()
{
    // Counted objects only: they are kept alive while their footprint is read
    // outside the registry's mutex.
    std::vector<ObjectPointer<RefCountedObject>> held;
    std::vector<ManagedObject *> objects;
    {
        // A destructor erases its object under this same mutex, so the pointers in the set stay
        // valid during the walk.
        const std::lock_guard<std::mutex> guard(ManagedObject::registryMutex());
        for (ManagedObject *object : ManagedObject::registry()) {
            if (!object->m_countedSelf)
                continue;
            ObjectPointer<RefCountedObject> alive = ObjectPointer<RefCountedObject>::fromLiving(object->m_countedSelf);
            if (!alive)
                continue;
            // The reference is moved out of the guarded scope. Dropping a last reference inside it
            // would run a destructor that locks the registry's mutex, which is not recursive.
            held.push_back(std::move(alive));
            objects.push_back(object);
        }
    }
    for (ManagedObject *object : objects) {
        bool tracked = false;
        {
            // This look only saves work: the object may become tracked right after it, and
            // trackObject checks again under the mutex.
            ObjectMutexLocker locker(m_mutex);
            tracked = object->m_membership != ManagedObject::Membership::None;
        }
        if (!tracked)
            trackObject(*object, false);
    }
}

quint64 MemoryManager::ramMemoryMaxSize() const
{
    ObjectMutexLocker locker(m_mutex);
    return m_ramMaxSize;
}

qint64 MemoryManager::ramInUse() const
{
    ObjectMutexLocker locker(m_mutex);
    return m_ramInUse;
}

qint64 MemoryManager::gpuInUse() const
{
    ObjectMutexLocker locker(m_mutex);
    return m_gpuInUse;
}

int MemoryManager::managedObjectCount() const
{
    ObjectMutexLocker locker(m_mutex);
    return int(m_locked.size() + m_unlocked.size());
}

int MemoryManager::lockedObjectCount() const
{
    ObjectMutexLocker locker(m_mutex);
    return int(m_locked.size());
}

int MemoryManager::unloadableObjectCount() const
{
    ObjectMutexLocker locker(m_mutex);
    return int(m_unloadable.size());
}

bool MemoryManager::isListed(const Unloadable &object) const
{
    ObjectMutexLocker locker(m_mutex);
    return object.m_unloadableList != nullptr;
}

// The caller holds the mutex. RAM and GPU bytes count together against the one budget, and
// reaching it exactly is still within: with a budget of 1000, 600 and 400 fit, 600 and 401 do not.
bool MemoryManager::isOverBudget() const
{
    return quint64(m_ramInUse) + quint64(m_gpuInUse) > m_ramMaxSize;
}

namespace {

// An object kept alive while the manager works on it without its mutex.
template <typename T>
struct Candidate
{
    T *object;
    // Empty for an object that has no counted self.
    ObjectPointer<RefCountedObject> alive;
};

// Whether this thread is inside an enforcement already: the unloads report
// smaller footprints, which enforce again.
thread_local bool enforcing = false;

} // namespace

// Each of the two passes copies its candidates under the mutex, then looks at the budget and the
// membership again before each object, so it stops as soon as the total fits.
void MemoryManager::ensureMemoryLimitsFullfiled()
{
    // The flag is per thread, so another thread may enforce at the same time; the membership
    // checks and the tried locks below allow for that.
    if (enforcing)
        return;
    enforcing = true;
    // The asking happens with the manager's mutex let go: unloading takes
    // resource and asset locks, and the asset path takes them before this
    // mutex. Candidates are taken under the mutex and kept alive; one that
    // left the list meanwhile, or is busy, is passed over.
    std::vector<Candidate<Unloadable>> unloadable;
    {
        ObjectMutexLocker locker(m_mutex);
        if (!isOverBudget()) {
            enforcing = false;
            return;
        }
        // Objects are appended when they become unloadable, so those that have been so the longest
        // are asked first.
        for (Unloadable *object : m_unloadable) {
            Candidate<Unloadable> candidate{object, ObjectPointer<RefCountedObject>()};
            if (object->m_countedSelf) {
                candidate.alive = ObjectPointer<RefCountedObject>::fromLiving(object->m_countedSelf);
                if (!candidate.alive)
                    continue;
            }
            unloadable.push_back(std::move(candidate));
        }
    }
    bool over = true;
    for (const Candidate<Unloadable> &candidate : unloadable) {
        Unloadable *object = candidate.object;
        {
            ObjectMutexLocker locker(m_mutex);
            over = isOverBudget();
            if (!over)
                break;
            if (!m_unloadableSet.contains(object))
                continue;
        }
        // Tried, not waited for: this thread may have come from updateMemoryFootprint with another
        // object's lock held, and two threads waiting for each other's objects would deadlock. The
        // lock ends with each turn of the loop, before the reference keeping the object alive is
        // dropped.
        const TriedLock objectLock(*object);
        if (!objectLock.isHeld())
            continue;
        LOG4CPLUS_DEBUG(logger(), "Hueloom::MemoryManager::ensureMemoryLimitsFullfiled"
                                      << ": try unloading: " << object->name());
        object->unloadIfNotUsed();
    }
    unloadable.clear(); // may delete what the last reference kept

    std::vector<Candidate<ManagedObject>> unlocked;
    {
        ObjectMutexLocker locker(m_mutex);
        // Looked up afresh, because the value left by the loop predates the last unload.
        over = isOverBudget();
        if (over) {
            for (ManagedObject *object : m_unlocked) {
                Candidate<ManagedObject> candidate{object, ObjectPointer<RefCountedObject>()};
                if (object->m_countedSelf) {
                    candidate.alive = ObjectPointer<RefCountedObject>::fromLiving(object->m_countedSelf);
                    if (!candidate.alive)
                        continue;
                }
                unlocked.push_back(std::move(candidate));
            }
        }
    }
    for (const Candidate<ManagedObject> &candidate : unlocked) {
        ManagedObject *object = candidate.object;
        {
            ObjectMutexLocker locker(m_mutex);
            if (!isOverBudget())
                break;
            if (!m_unlockedSet.contains(object))
                continue;
        }
        const TriedLock objectLock(*object);
        if (!objectLock.isHeld())
            continue;
        LOG4CPLUS_DEBUG(logger(), "Hueloom::MemoryManager::ensureMemoryLimitsFullfiled"
                                      << ": release memory of: " << object->name());
        // The totals are not changed here. They fall when the object reports its smaller
        // footprint, which the next turn's budget check then sees.
        object->releaseRam();
    }
    // Objects deleted here may call back into the manager, so the mutex is not held and the flag
    // is cleared only afterwards.
    unlocked.clear();
    enforcing = false;
}

// Books bytes that belong to no listed object; a negative amount gives them back. They count
// against the budget, so a reservation can push other objects out of memory.
void MemoryManager::reserveRam(const INamed &who, qint64 bytes)
{
    if (bytes == 0)
        return;
    {
        ObjectMutexLocker locker(m_mutex);
        m_ramInUse += bytes;
        if (logger().isEnabledFor(log4cplus::TRACE_LOG_LEVEL))
            logChange("Hueloom::MemoryManager::reserveRam", bytes, 0, who.name());
        sampleCounters(true, false);
    }
    ensureMemoryLimitsFullfiled();
}

// The caller holds the mutex and the object is in neither list. The lock count may already be
// above zero here, since lockObject counts for untracked objects too.
void MemoryManager::insertManaged(ManagedObject &object)
{
    if (object.m_lockCount > 0) {
        object.m_position = m_locked.insert(m_locked.end(), &object);
        object.m_membership = ManagedObject::Membership::Locked;
    } else {
        object.m_position = m_unlocked.insert(m_unlocked.end(), &object);
        object.m_membership = ManagedObject::Membership::Unlocked;
        m_unlockedSet.insert(&object);
    }
}

// The caller holds the mutex. The stored position is valid only while the membership names a list,
// hence the reset to None at the end.
void MemoryManager::removeManaged(ManagedObject &object)
{
    if (object.m_membership == ManagedObject::Membership::Locked)
        m_locked.erase(object.m_position);
    else if (object.m_membership == ManagedObject::Membership::Unlocked) {
        m_unlocked.erase(object.m_position);
        m_unlockedSet.remove(&object);
    }
    object.m_membership = ManagedObject::Membership::None;
}

void MemoryManager::trackObject(ManagedObject &object, bool enforce)
{
    // Asked before the mutex is taken, because these are virtual calls into the object.
    const quint64 ram = object.memoryFootprintRam();
    const quint64 gpu = object.memoryFootprintGpu();
    if (ram == 0 && gpu == 0)
        return;
    {
        ObjectMutexLocker locker(m_mutex);
        if (object.m_membership != ManagedObject::Membership::None)
            return; // already tracked by another path
        m_ramInUse += qint64(ram);
        m_gpuInUse += qint64(gpu);
        // What was added to the totals is remembered, so that an update can book the difference
        // and forgetObject can subtract exactly the same amount.
        object.m_reportedRam = ram;
        object.m_reportedGpu = gpu;
        insertManaged(object);
        if (logger().isEnabledFor(log4cplus::TRACE_LOG_LEVEL))
            logChange("Hueloom::MemoryManager::trackObject", qint64(ram), qint64(gpu), object.name());
        sampleCounters(true, true);
    }
    if (enforce)
        ensureMemoryLimitsFullfiled();
}

void MemoryManager::updateObject(ManagedObject &object)
{
    const quint64 ram = object.memoryFootprintRam();
    const quint64 gpu = object.memoryFootprintGpu();
    {
        ObjectMutexLocker locker(m_mutex);
        if (object.m_membership == ManagedObject::Membership::None) {
            // trackObject may enforce the limits, and that has to start with the mutex let go.
            locker.unlock();
            trackObject(object);
            return;
        }
        if (ram == 0 && gpu == 0) {
            // forgetObject locks the mutex again on this thread, so it has to allow nested
            // locking.
            forgetObject(object);
            return;
        }
        if (ram == object.m_reportedRam && gpu == object.m_reportedGpu)
            return;
        // Converted before subtracting, since an unsigned difference would wrap when an object
        // shrinks: from 8 MB to 6 MB the delta is -2 MB.
        const qint64 ramDelta = qint64(ram) - qint64(object.m_reportedRam);
        const qint64 gpuDelta = qint64(gpu) - qint64(object.m_reportedGpu);
        m_ramInUse += ramDelta;
        m_gpuInUse += gpuDelta;
        object.m_reportedRam = ram;
        object.m_reportedGpu = gpu;
        if (logger().isEnabledFor(log4cplus::TRACE_LOG_LEVEL))
            logChange("Hueloom::MemoryManager::updateObject", ramDelta, gpuDelta, object.name());
        sampleCounters(true, true);
    }
    ensureMemoryLimitsFullfiled();
}

void MemoryManager::forgetObject(ManagedObject &object)
{
    ObjectMutexLocker locker(m_mutex);
    if (object.m_membership == ManagedObject::Membership::None)
        return;
    removeManaged(object);
    // The remembered sizes are used, not the current ones: during destruction the footprint
    // queries reach the base versions and return zero. They are reset only after the log line has
    // used them.
    m_ramInUse -= qint64(object.m_reportedRam);
    m_gpuInUse -= qint64(object.m_reportedGpu);
    if (logger().isEnabledFor(log4cplus::TRACE_LOG_LEVEL))
        logChange("Hueloom::MemoryManager::forgetObject", -qint64(object.m_reportedRam), -qint64(object.m_reportedGpu),
                  object.name());
    sampleCounters(true, true);
    object.m_reportedRam = 0;
    object.m_reportedGpu = 0;
}

void MemoryManager::lockObject(ManagedObject &object)
{
    ObjectMutexLocker locker(m_mutex);
    // Counted even when the object is not listed, so that insertManaged later puts it in the right
    // list. A locked object still weighs on the totals; it is just no candidate for releaseRam.
    ++object.m_lockCount;
    if (object.m_membership == ManagedObject::Membership::Unlocked) {
        m_unlocked.erase(object.m_position);
        m_unlockedSet.remove(&object);
        object.m_position = m_locked.insert(m_locked.end(), &object);
        object.m_membership = ManagedObject::Membership::Locked;
    }
}

void MemoryManager::unlockObject(ManagedObject &object)
{
    ObjectMutexLocker locker(m_mutex);
    // Holds the count before the decrement: going from 2 to 1 leaves the object locked, going from
    // 1 to 0 moves it to the end of the unlocked list.
    const int before = object.m_lockCount--;
    if (object.m_membership == ManagedObject::Membership::Locked && before == 1) {
        m_locked.erase(object.m_position);
        object.m_position = m_unlocked.insert(m_unlocked.end(), &object);
        object.m_membership = ManagedObject::Membership::Unlocked;
        m_unlockedSet.insert(&object);
        // Let go before enforcing. The object just unlocked is now a candidate itself, behind
        // those unlocked earlier.
        locker.unlock();
        ensureMemoryLimitsFullfiled();
    }
}

// Repeating the current state changes nothing, so an object keeps its place in the queue. Marking
// does not enforce the limits; the object is considered at the next enforcement.
void MemoryManager::markUnloadable(Unloadable &object, bool unloadable)
{
    ObjectMutexLocker locker(m_mutex);
    if (object.m_unloadableList && !unloadable) {
        m_unloadable.erase(object.m_unloadablePosition);
        m_unloadableSet.remove(&object);
        object.m_unloadableList = nullptr;
    } else if (!object.m_unloadableList && unloadable) {
        object.m_unloadablePosition = m_unloadable.insert(m_unloadable.end(), &object);
        object.m_unloadableList = &m_unloadable;
        m_unloadableSet.insert(&object);
    }
}

void MemoryManager::sampleCounters(bool ram, bool gpu)
{
    // The callers hold the mutex. A counter not found yet is looked up again at each sample, and
    // once found it is kept.
    if (!m_ramCounter || !m_gpuCounter) {
        if (PerfCounterManager *counters = PerfCounterManager::InstancePtr()) {
            if (!m_ramCounter)
                m_ramCounter = counters->findPerfCounter("RamMemory");
            if (!m_gpuCounter)
                m_gpuCounter = counters->findPerfCounter("GpuMemory");
        }
    }
    // The shift gives whole megabytes, rounded down: 5767168 bytes, or 5.5 MB, are sampled as 5.
    if (ram && m_ramCounter)
        m_ramCounter->addSample(double(quint64(m_ramInUse) >> 20));
    if (gpu && m_gpuCounter)
        m_gpuCounter->addSample(double(quint64(m_gpuInUse) >> 20));
}

// Reads the lists and totals, so the caller holds the mutex. Callers test the trace level first,
// which spares the formatting when tracing is off.
void MemoryManager::logChange(const char *operation, qint64 ramDelta, qint64 gpuDelta, const QString &name) const
{
    const QString line
        = QString::asprintf("%s: Objects: count: %3d (locked: %3d) size: RAM: %4lld"
                            "MB GPU: %4lldMB | delta: RAM: %4lldKB GPU: %4lldKB ",
                            operation, int(m_locked.size() + m_unlocked.size()), int(m_locked.size()),
                            (long long)(quint64(m_ramInUse) >> 20), (long long)(quint64(m_gpuInUse) >> 20),
                            (long long)(ramDelta / 1024), (long long)(gpuDelta / 1024));
    // The name is streamed apart from the format string, so a percent sign in it is harmless.
    LOG4CPLUS_TRACE(logger(), line.toLocal8Bit().constData() << name.toLocal8Bit().constData());
}

// Books the bytes for the lifetime of this object; the destructor books the same amount negated.
// The pointer to `who` is used again then, so `who` must live longer.
ReserveRam::ReserveRam(const INamed &who, qint64 bytes)
    : m_who(&who)
    , m_bytes(bytes)
{
    if (MemoryManager *manager = MemoryManager::InstancePtr())
        manager->reserveRam(who, bytes);
}

ReserveRam::~ReserveRam()
{
    if (MemoryManager *manager = MemoryManager::InstancePtr())
        manager->reserveRam(*m_who, -m_bytes);
}

} // namespace Hueloom
