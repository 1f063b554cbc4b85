/*
 * Checks how the MemoryManager keeps RAM and GPU use together within a budget, set here to 1 MiB.
 * Payloads report their footprint, and a total above the budget makes the manager first ask the
 * listed unloadables to unload, then release the RAM of unlocked payloads, oldest first. This
 * happens within the reporting call, so the counters of the fakes can be checked right after it.
 */
#include "model/base/MemoryManager.h"
#include "base/PerfCounter.h"
#include "base/PerfCounterManager.h"
#include "model/base/ManagedObject.h"
#include "model/base/Object.h"
#include "model/base/ObjectMutex.h"
#include "model/base/Unloadable.h"

#include <gtest/gtest.h>

#include <QSemaphore>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

using namespace Hueloom;

namespace {

// Signed, so that -kMiB / 2 is a real negative amount when a reservation is given back.
const qint64 kMiB = 1024 * 1024;

// A texture payload stand-in: reports what the test sets.
class FakePayload : public Object, public ManagedObject
{
public:
    quint64 memoryFootprintRam() const override { return m_ram; }
    quint64 memoryFootprintGpu() const override { return m_gpu; }
    // Reports the new footprint itself, so the manager sees the total fall while it is still
    // enforcing. The GPU share stays.
    void releaseRam() override
    {
        ++releases;
        m_ram = 0;
        updateMemoryFootprint();
    }
    // Both values are set before the one update, so the manager never sees a new RAM size with an
    // old GPU size.
    void setFootprint(quint64 ram, quint64 gpu)
    {
        m_ram = ram;
        m_gpu = gpu;
        updateMemoryFootprint();
    }
    int releases = 0;

private:
    quint64 m_ram = 0;
    quint64 m_gpu = 0;
};

// An unloadable stand-in whose "asset" is a payload it drops when asked.
class FakeUnloadable : public Object, public Unloadable
{
public:
    void unloadIfNotUsed() override
    {
        ++unloads;
        payload.setFootprint(0, 0);
        // Takes the object off the manager's list; it has nothing left to give until it is marked
        // again.
        Unloadable::markUnloadable(false);
    }
    int unloads = 0;
    FakePayload payload;
};

// An unloadable whose unloading takes its asset's lock, as a resource does.
class ResourceLike : public Object, public Unloadable
{
public:
    void unloadIfNotUsed() override
    {
        // Waits for the lock instead of trying it; the last test depends on this.
        ObjectMutexLocker assetLocker(asset.mutex());
        ++unloads;
        payload.setFootprint(0, 0);
        Unloadable::markUnloadable(false);
    }
    // Atomic, as unloading can run on a thread other than the one that reads the count.
    std::atomic<int> unloads{0};
    Object asset;
    FakePayload payload;
};

class MemoryManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The variable and the counter manager are in place before the memory manager is created,
        // and it is destroyed before they go.
        qputenv("HUELOOM_TEXTURE_RAM_CACHE_SIZE_MB", "1");
        PerfCounterManager::CreateSingleton();
        MemoryManager::CreateSingleton();
    }
    void TearDown() override
    {
        MemoryManager::DestroySingleton();
        PerfCounterManager::DestroySingleton();
        qunsetenv("HUELOOM_TEXTURE_RAM_CACHE_SIZE_MB");
    }
    MemoryManager &manager() { return MemoryManager::Instance(); }
};

} // namespace

TEST_F(MemoryManagerTest, BudgetComesFromTheEnvironment)
{
    EXPECT_EQ(quint64(kMiB), manager().ramMemoryMaxSize());
}

TEST_F(MemoryManagerTest, EqualTotalFitsOneByteMoreUnloads)
{
    FakeUnloadable resource;
    // 1/2 here and 1/4 + 1/4 in the other payload make exactly 1 MiB, which still fits.
    resource.payload.setFootprint(kMiB / 2, 0);
    resource.markUnloadable(true);
    FakePayload other;
    other.setFootprint(kMiB / 4, kMiB / 4); // total exactly the budget
    EXPECT_EQ(kMiB, manager().ramInUse() + manager().gpuInUse());
    EXPECT_EQ(0, resource.unloads);

    other.setFootprint(kMiB / 4 + 1, kMiB / 4);
    EXPECT_EQ(1, resource.unloads);
    EXPECT_EQ(0, other.releases); // unloading alone brought it under budget
    EXPECT_FALSE(resource.isListedAsUnloadable());
}

TEST_F(MemoryManagerTest, UnloadsFirstThenReleasesRamOldestFirst)
{
    FakeUnloadable resource;
    resource.payload.setFootprint(kMiB / 8, 0);
    resource.markUnloadable(true);
    FakePayload older;
    older.setFootprint(kMiB / 2, 0);
    FakePayload newer;
    // 1/8 + 1/2 + 1/4 is 7/8 of the budget, so nothing is asked yet.
    newer.setFootprint(kMiB / 4, 0);
    EXPECT_EQ(0, older.releases);

    // The total of 11/8 MiB falls to 5/4 by unloading, which is still too much, and to 3/4 by
    // releasing the older payload. The newer one is therefore left alone.
    newer.setFootprint(3 * kMiB / 4, 0); // 1/8 + 1/2 + 3/4: over even after the unload
    EXPECT_EQ(1, resource.unloads);
    EXPECT_EQ(1, older.releases);
    EXPECT_EQ(0, newer.releases);
    EXPECT_EQ(3 * kMiB / 4, manager().ramInUse());
}

TEST_F(MemoryManagerTest, BusyObjectsAreSkippedNotWaitedFor)
{
    FakeUnloadable busy;
    busy.payload.setFootprint(kMiB / 2, 0);
    busy.markUnloadable(true);
    FakeUnloadable free;
    free.payload.setFootprint(kMiB / 4, 0);
    free.markUnloadable(true);

    QSemaphore locked;
    QSemaphore done;
    // The lock has to belong to another thread to stand in the way of the enforcing one. The
    // semaphores make sure it is held before the trigger and until the counts are checked.
    std::thread holder([&]() {
        busy.lock();
        locked.release();
        done.acquire();
        busy.unlock();
    });
    locked.acquire();
    FakePayload trigger;
    // 1/2 + 1/4 + 1/2 is 5/4 MiB; unloading the free object brings it to exactly the budget.
    trigger.setFootprint(kMiB / 2, 0); // over budget while busy is held
    EXPECT_EQ(0, busy.unloads);
    EXPECT_EQ(1, free.unloads);
    done.release();
    holder.join();
    // Skipping does not unlist it, so a later round can ask again.
    EXPECT_TRUE(busy.isListedAsUnloadable());
}

TEST_F(MemoryManagerTest, LockedPayloadsAreNeverAsked)
{
    FakePayload payload;
    payload.lockInMemory();
    // Locks are counted: two need two unlocks, while the payload counts as one locked object.
    payload.lockInMemory();
    payload.setFootprint(kMiB * 2, 0);
    EXPECT_EQ(1, manager().lockedObjectCount());
    EXPECT_EQ(0, payload.releases);

    payload.unlockInMemory();
    EXPECT_EQ(1, manager().lockedObjectCount());
    EXPECT_EQ(0, payload.releases);
    payload.unlockInMemory(); // moves to the unlocked list and enforces
    EXPECT_EQ(0, manager().lockedObjectCount());
    EXPECT_EQ(1, payload.releases);
}

TEST_F(MemoryManagerTest, TrackingUpdatesAndForgetting)
{
    {
        FakePayload fresh; // constructed and never updated: not listed
        EXPECT_EQ(0, manager().managedObjectCount());
        fresh.setFootprint(100, 200);
        EXPECT_EQ(1, manager().managedObjectCount());
        EXPECT_EQ(100, manager().ramInUse());
        EXPECT_EQ(200, manager().gpuInUse());
        fresh.setFootprint(0, 0);
        EXPECT_EQ(0, manager().managedObjectCount());
        EXPECT_EQ(0, manager().ramInUse());
        // Still reported at the end of the block, so the destructor has to take these 10 bytes
        // off.
        fresh.setFootprint(10, 0);
    }
    EXPECT_EQ(0, manager().managedObjectCount());
    EXPECT_EQ(0, manager().ramInUse());
}

TEST_F(MemoryManagerTest, ReservationsAndCounters)
{
    Object who;
    PerfCounter *ram = PerfCounterManager::Instance().findPerfCounter("RamMemory");
    ASSERT_NE(nullptr, ram);
    ASSERT_NE(nullptr, PerfCounterManager::Instance().findPerfCounter("GpuMemory"));
    {
        ReserveRam guard(who, 3 * kMiB / 4);
        EXPECT_EQ(3 * kMiB / 4, manager().ramInUse());
        // Brings the use to 5/4 MiB, yet the counter's sample stops at 1.0. This amount is given
        // back by hand, the guard's 3/4 at the end of the block.
        manager().reserveRam(who, kMiB / 2);
        EXPECT_EQ(1.0, ram->lastSample());
        manager().reserveRam(who, -kMiB / 2);
    }
    EXPECT_EQ(0, manager().ramInUse());
    EXPECT_EQ(0.0, ram->lastSample());

    // A reservation of 0 does nothing, not even enforce.
    FakeUnloadable resource;
    resource.markUnloadable(true);
    FakePayload locked;
    locked.lockInMemory();
    // Locked, so the total stays over the budget from here on, and another enforcement would show
    // as a second unload.
    locked.setFootprint(2 * kMiB, 0); // over budget; only resource can be asked
    EXPECT_EQ(1, resource.unloads);
    // Unloading took it off the list; without listing it again the check below could not fail.
    resource.markUnloadable(true);
    manager().reserveRam(who, 0);
    EXPECT_EQ(1, resource.unloads);
    locked.unlockInMemory();
}

TEST_F(MemoryManagerTest, UnloadableListing)
{
    FakeUnloadable object;
    object.markUnloadable(false);
    EXPECT_EQ(0, manager().unloadableObjectCount());
    object.markUnloadable(true);
    // Marking twice lists the object once.
    object.markUnloadable(true);
    EXPECT_EQ(1, manager().unloadableObjectCount());
    {
        FakeUnloadable gone;
        gone.markUnloadable(true);
        EXPECT_EQ(2, manager().unloadableObjectCount());
    }
    EXPECT_EQ(1, manager().unloadableObjectCount());
}

// One thread holds an asset's lock for half a second and then reports to the
// manager; the other enforces the budget meanwhile, and unloading needs that
// asset. Asking under the manager's mutex would deadlock the two.
TEST_F(MemoryManagerTest, UnloadingWaitsForAnAssetWithoutHoldingTheManager)
{
    ResourceLike resource;
    resource.payload.setFootprint(kMiB / 2, 0);
    resource.markUnloadable(true);
    Object who;

    QSemaphore assetHeld;
    std::thread holder([&]() {
        ObjectMutexLocker assetLocker(resource.asset.mutex());
        assetHeld.release();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Needs the manager while the asset is still locked, which closes the circle if the
        // manager were held during unloading.
        manager().reserveRam(who, 1);
        manager().reserveRam(who, -1);
    });
    // Enforcing starts only once the asset is held, so the unload has to wait for it.
    assetHeld.acquire();
    std::future<void> enforced = std::async(std::launch::async, [&]() {
        FakePayload trigger;
        // 1/2 + 3/4 is 5/4 MiB.
        trigger.setFootprint(3 * kMiB / 4, 0); // over budget: the resource is asked
        trigger.setFootprint(0, 0);
    });
    // The wait is far longer than the half second the asset is held. Returning is no way out, as
    // the future's destructor would wait for the stuck thread.
    if (enforced.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::fprintf(stderr, "The memory manager and the asset holder deadlocked\n");
        std::abort(); // the threads can never be joined
    }
    holder.join();
    EXPECT_EQ(resource.unloads.load(), 1);
    EXPECT_FALSE(resource.isListedAsUnloadable());
}
