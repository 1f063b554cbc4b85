#include "model/base/ObjectPointer.h"
#include "model/base/RefCountedObject.h"
#include "model/base/Singleton.h"

#include "LogRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

using namespace Hueloom;

// Counts its destructions and runs a hook while it is being destroyed.
class Probe : public RefCountedObject
{
public:
    explicit Probe(std::atomic<int> &destroyed)
        : m_destroyed(destroyed)
    {
    }
    ~Probe() override
    {
        if (whileDying)
            whileDying(this);
        ++m_destroyed;
    }

    std::function<void(Probe *)> whileDying;

private:
    std::atomic<int> &m_destroyed;
};

using ProbeSP = ObjectPointer<Probe>;

} // namespace

TEST(ReferenceSafetyTest, OnlyALivingObjectIsCountedFromARawLink)
{
    std::atomic<int> destroyed{0};

    SCOPED_TRACE("alive");
    {
        const ProbeSP owner(new Probe(destroyed));
        const ProbeSP promoted = ProbeSP::fromLiving(owner.data());
        ASSERT_EQ(promoted.data(), owner.data());
        EXPECT_EQ(owner->numReferences(), 2u);
    }
    EXPECT_EQ(destroyed, 1);

    SCOPED_TRACE("no reference left");
    {
        // Counting an object at zero would delete it once more when the new
        // pointer lets go.
        Probe *loose = new Probe(destroyed);
        EXPECT_FALSE(ProbeSP::fromLiving(loose));
        EXPECT_EQ(loose->numReferences(), 0u);
        EXPECT_EQ(destroyed, 1);
        delete loose;
    }
    EXPECT_EQ(destroyed, 2);

    SCOPED_TRACE("being destroyed");
    {
        bool promotedWhileDying = true;
        ProbeSP owner(new Probe(destroyed));
        owner->whileDying
            = [&promotedWhileDying](Probe *dying) { promotedWhileDying = bool(ProbeSP::fromLiving(dying)); };
        owner.reset();
        EXPECT_FALSE(promotedWhileDying);
    }
    EXPECT_EQ(destroyed, 3);

    SCOPED_TRACE("null");
    EXPECT_FALSE(ProbeSP::fromLiving(static_cast<Probe *>(nullptr)));
}

TEST(ReferenceSafetyTest, PromotionRacingTheLastReleaseNeverRevivesTheObject)
{
    // One thread keeps promoting a raw link and letting go while the owner
    // drops the last reference. The dying object waits in its destructor
    // until the promoting thread has seen it refused, so the raw link stays
    // valid memory throughout.
    constexpr int kRounds = 300;
    std::atomic<int> destroyed{0};
    const std::thread::id ownerThread = std::this_thread::get_id();
    for (int round = 0; round < kRounds; ++round) {
        Probe *raw = new Probe(destroyed);
        ProbeSP owner(raw);
        std::atomic<bool> started{false};
        std::atomic<bool> promoterDone{false};
        std::atomic<bool> promoterDestroyedIt{false};
        raw->whileDying = [&](Probe *) {
            // The promoter's own pointer was the last: it stops by itself.
            if (std::this_thread::get_id() != ownerThread) {
                promoterDestroyedIt = true;
                return;
            }
            while (!promoterDone)
                std::this_thread::yield();
        };
        std::thread promoter([&]() {
            started = true;
            for (;;) {
                ProbeSP promoted = ProbeSP::fromLiving(raw);
                if (!promoted)
                    break;
                promoted.reset();
                if (promoterDestroyedIt)
                    break;
            }
            promoterDone = true;
        });
        while (!started)
            std::this_thread::yield();
        owner.reset();
        promoter.join();
    }
    EXPECT_EQ(destroyed, kRounds);
}

TEST(ReferenceSafetyTest, AReleaseWithNoReferenceLeftIsRefusedAndLoggedOnce)
{
    std::atomic<int> destroyed{0};
    Probe *object = new Probe(destroyed);
#if defined(QT_NO_DEBUG)
    HueloomTest::LogRecorder log("Model.RefCountedObject");
    EXPECT_EQ(object->decReferences(), 0u);
    EXPECT_EQ(object->decReferences(), 0u);
    EXPECT_EQ(object->numReferences(), 0u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(log.countContaining("Reference released with none left"), 1);

    // The count did not wrap round: it still counts normally.
    {
        const ProbeSP counted(object);
        EXPECT_EQ(object->numReferences(), 1u);
    }
    EXPECT_EQ(destroyed, 1);
#else
    // Debug builds stop at the fault.
    EXPECT_DEATH(object->decReferences(), "none left");
    delete object;
#endif
}

namespace {

class RecordingSingleton : public Singleton<RecordingSingleton>
{
public:
    RecordingSingleton() { seenDuringConstruction = InstancePtr(); }
    static RecordingSingleton *seenDuringConstruction;
};

RecordingSingleton *RecordingSingleton::seenDuringConstruction = nullptr;

} // namespace

TEST(ReferenceSafetyTest, SingletonIsPublishedOnlyOnceConstructed)
{
    RecordingSingleton::CreateSingleton();
    EXPECT_EQ(RecordingSingleton::seenDuringConstruction, nullptr);
    RecordingSingleton *instance = RecordingSingleton::InstancePtr();
    ASSERT_NE(instance, nullptr);

    // Another object of the class is not the instance, and going away it
    // leaves the instance in place.
    delete new RecordingSingleton();
    EXPECT_EQ(RecordingSingleton::InstancePtr(), instance);

    RecordingSingleton::DestroySingleton();
    EXPECT_EQ(RecordingSingleton::InstancePtr(), nullptr);
}
