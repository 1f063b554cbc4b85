/*
 * Puts reference counting, tree changes, locking and change notices of Object under load from
 * several threads. Atomic flags and counters steer the threads into the wanted overlap, and the
 * final checks run after the threads are joined. Notices that a worker's change queues for the
 * main thread are delivered by sendPostedEvents(), so the tests call it before judging what
 * arrived or what was freed. A failure may show as a wrong count, but also as a crash or a test
 * that does not end.
 */
#include "model/base/Object.h"
#include "model/base/ObjectLocked.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QIcon>
#include <QPointer>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Hueloom::Object;
using Hueloom::ObjectSP;

constexpr int kThreads = 6;

TEST(ObjectThreadingTest, PointersCopiedOnManyThreadsDeleteTheObjectExactlyOnce)
{
    // Atomic because the destroyed handler runs on whichever thread drops the last reference.
    std::atomic<int> deletions{0};
    for (int round = 0; round < 20; ++round) {
        Object *object = new Object;
        // No context object is given, so the handler runs directly in the thread that deletes.
        QObject::connect(object, &QObject::destroyed, [&deletions]() { ++deletions; });
        // The vector holds six counted copies; the temporary they were copied from is gone after
        // this line.
        std::vector<ObjectSP> seeds(kThreads, ObjectSP(object));
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // Each seed is moved into its thread, so the main thread keeps no reference and the
            // deletion falls to a worker. The lambda is mutable because it resets its captured
            // seed.
            threads.emplace_back([seed = std::move(seeds[t])]() mutable {
                for (int i = 0; i < 2000; ++i) {
                    ObjectSP copy = seed;
                    ObjectSP other;
                    other = copy;
                }
                seed.reset(); // the last thread to get here deletes it
            });
        }
        for (std::thread &thread : threads)
            thread.join();
    }
    // One deletion for each of the 20 rounds: fewer would mean a leaked object, more a double
    // deletion.
    EXPECT_EQ(deletions.load(), 20);
}

TEST(ObjectThreadingTest, ConcurrentMovesAndRenamesNeitherDeadlockNorLoseChildren)
{
    ObjectSP left(new Object);
    ObjectSP right(new Object);
    std::atomic<int> changesSeen{0};
    for (const ObjectSP &parent : {left, right}) {
        // A direct connection runs the handler on the worker that made the change, hence the
        // atomic counter.
        QObject::connect(
            parent.data(), qOverload<Object *, const QString &>(&Object::objectChanged), parent.data(),
            [&changesSeen](Object *, const QString &) { ++changesSeen; }, Qt::DirectConnection);
    }
    std::vector<ObjectSP> children;
    for (int t = 0; t < kThreads; ++t) {
        children.emplace_back(new Object);
        children.back()->addToParent(left.data());
    }

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t]() {
            const ObjectSP child = children[t];
            for (int i = 0; i < 300; ++i) {
                // Even steps go to right and odd ones to left, while the index cycles through 0,
                // 3, 2, 1. The threads thus keep locking both parents in opposite directions,
                // which would deadlock if the order of locking depended on the direction of the
                // move.
                child->insertToParent((i % 2) ? left.data() : right.data(), (i * 7) % 4);
                child->setName(QStringLiteral("child %1 %2").arg(t).arg(i));
                (void)child->childIndex();
                (void)child->parentObject();
                // At steps 0, 50, 100 and so on, the child also spends a moment without a parent;
                // children[t] keeps it alive meanwhile.
                if (i % 50 == 0) {
                    child->removeFromParent();
                    child->addToParent(left.data());
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    // Compares the sum, since what matters is that no child is lost or listed twice.
    EXPECT_EQ(left->childObjects().size() + right->childObjects().size(), kThreads);
    for (const ObjectSP &child : children) {
        EXPECT_TRUE(child->hasParent());
        // One reference from children and one from the parent; a higher count would be a leak left
        // by a move.
        EXPECT_EQ(child->numReferences(), 2u);
        EXPECT_FALSE(child->isBeingMoved());
    }
    EXPECT_GT(changesSeen.load(), 0);
}

TEST(ObjectThreadingTest, LockedHandleKeepsOtherThreadsOut)
{
    ObjectSP object(new Object);
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::thread holder([&]() {
        Hueloom::ObjectLocked locked(object.data());
        holding = true;
        // Keeps the handle, and with it the lock, until the main thread has made its attempt.
        while (!release)
            std::this_thread::yield();
    });
    // Without this wait tryLock() could run before the other thread holds the lock, and succeed.
    while (!holding)
        std::this_thread::yield();
    EXPECT_FALSE(object->tryLock());
    release = true;
    // Once joined, the handle has been destroyed and its lock and reference are gone.
    holder.join();
    EXPECT_TRUE(object->tryLock());
    object->unlock();
    EXPECT_EQ(object->numReferences(), 1u);
}

TEST(ObjectThreadingTest, TheObjectLockIsReentrantForItsHolderAndExcludesEveryoneElseUntilFullyLetGo)
{
    ObjectSP object(new Object);
    // Tries from a thread of its own, since the lock would let its present holder in again. The
    // temporary TriedLock gives the lock back at the end of its statement.
    const auto triedElsewhere = [&object] {
        bool taken = false;
        std::thread([&] { taken = Hueloom::TriedLock(*object).isHeld(); }).join();
        return taken;
    };
    Hueloom::ObjectMutexLocker first(object->mutex());
    {
        const Hueloom::TriedLock second(*object);
        ASSERT_TRUE(second.isHeld());
        const Hueloom::ObjectMutexLocker third(object->mutex());
        EXPECT_FALSE(triedElsewhere());
    }
    EXPECT_FALSE(triedElsewhere()) << "one hold of three is still taken";
    // Lets go of the last of the three holds; the other two ended with the block.
    first.unlock();
    EXPECT_TRUE(triedElsewhere());

    // Counted increments under contention: a lost update means two holders.
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                // Covers the read and the write together. If the end of inner freed the lock
                // altogether, another thread could step in before counter is written, and one
                // increment would be lost.
                const Hueloom::ObjectMutexLocker outer(object->mutex());
                int seen = 0;
                {
                    const Hueloom::ObjectMutexLocker inner(object->mutex());
                    seen = counter;
                }
                counter = seen + 1;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // 6 threads times 20000 steps make 120000.
    EXPECT_EQ(counter, kThreads * 20000);
}

TEST(ObjectThreadingTest, ParentDyingWhileChildrenAskForItNeverRevivesIt)
{
    for (int round = 0; round < 50; ++round) {
        Object *parent = new Object;
        ObjectSP parentHolder(parent);
        ObjectSP child(new Object);
        child->addToParent(parent);
        std::atomic<bool> stop{false};
        std::atomic<int> seen{0};
        std::thread asker([&]() {
            while (!stop) {
                // Either the living parent or null, never a dead one.
                if (ObjectSP p = child->parentObject()) {
                    (void)p->childIndex(child.data());
                    ++seen;
                }
            }
        });
        // Waits until the asker has found the parent at least once, so the reset below hits a loop
        // in full swing.
        while (seen.load() == 0)
            std::this_thread::yield();
        // The asker may hold p at this moment, in which case the parent dies on that thread
        // instead of this one.
        parentHolder.reset();
        stop = true;
        asker.join();
        EXPECT_TRUE(child->parentObject().isNull());
        // The dead parent has given up its reference, and just child is left.
        EXPECT_EQ(child->numReferences(), 1u);
    }
}

// A parent whose destructor waits, before the base class lets the children
// go, until a child on another thread has sent a notice: a notice must not
// reach a parent that is dying.
class WaitingParent : public Object
{
public:
    // Keeps references to both flags, so they must outlive the parent; the test declares them
    // first.
    WaitingParent(std::atomic<bool> &dying, std::atomic<bool> &sent)
        : m_dying(dying)
        , m_sent(sent)
    {
    }
    ~WaitingParent() override
    {
        // Raised before waiting, because the notifier sends nothing until it sees this flag. The
        // other way round both threads would wait forever.
        m_dying = true;
        while (!m_sent)
            std::this_thread::yield();
    }

private:
    std::atomic<bool> &m_dying;
    std::atomic<bool> &m_sent;
};

TEST(ObjectThreadingTest, ANoticeFromAnotherThreadDoesNotReachADyingParent)
{
    // Identifier and thumbnail changes reach the parent through different signals, so both are
    // tried.
    for (const bool thumbnail : {false, true}) {
        std::atomic<bool> dying{false};
        std::atomic<bool> sent{false};
        std::atomic<int> heardWhileDying{0};
        auto *parent = new WaitingParent(dying, sent);
        ObjectSP parentHolder(parent);
        // Adds 1 only when the notice arrives after destruction began; earlier ones, such as those
        // of building the tree, count as 0.
        QObject::connect(
            parent, qOverload<Object *, const QString &>(&Object::objectChanged), parent,
            [&](Object *, const QString &) { heardWhileDying += dying ? 1 : 0; }, Qt::DirectConnection);
        QObject::connect(
            parent, &Object::thumbnailChanged, parent, [&](Object *) { heardWhileDying += dying ? 1 : 0; },
            Qt::DirectConnection);
        ObjectSP child(new Object);
        child->addToParent(parent);
        // Must be running before parentHolder is reset, since the destructor waits for it.
        std::thread notifier([&] {
            while (!dying)
                std::this_thread::yield();
            if (thumbnail)
                child->setThumbnail(QIcon(), Oberline::Base::Hash(7));
            else
                child->setIdentifier(7);
            // Set once the setter has returned, so the destructor goes on only after the notice
            // has been sent.
            sent = true;
        });
        parentHolder.reset();
        notifier.join();
        // Relays queued for the parent arrive now, or went with it.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(heardWhileDying.load(), 0) << (thumbnail ? "thumbnail" : "identifier");
        EXPECT_TRUE(child->parentObject().isNull());
        EXPECT_EQ(child->numReferences(), 1u);
    }
}

// As the thumbnail thread does: identifiers and thumbnails set on a worker
// while the main thread takes the children out and drops their parents.
// Every parent is freed once the relays queued for it have arrived.
TEST(ObjectThreadingTest, NoticesFromAWorkerWhileParentsAreDroppedLeaveNoParentBehind)
{
    std::atomic<int> destroyed{0};
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        ObjectSP parent(new Object);
        QObject::connect(parent.data(), &QObject::destroyed, [&destroyed] { ++destroyed; });
        ObjectSP child(new Object);
        child->addToParent(parent.data());
        std::atomic<bool> stop{false};
        std::atomic<int> sent{0};
        std::thread worker([&] {
            for (int i = 0; !stop; ++i) {
                child->setIdentifier(i);
                // The hash starts at 1, because a zero hash stands for the object's own.
                child->setThumbnail(QIcon(), Oberline::Base::Hash(i + 1));
                ++sent;
            }
        });
        // Ten changes sent means the worker is well under way when the parent is dropped.
        while (sent.load() < 10)
            std::this_thread::yield();
        // Even rounds take the child out first; odd rounds leave it to the dying parent to let the
        // child go.
        if (round % 2 == 0)
            child->removeFromParent();
        parent.reset();
        stop = true;
        worker.join();
        // A queued relay may keep its parent alive, so the notices are delivered before destroyed
        // is compared with the number of rounds.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(child->parentObject().isNull());
        EXPECT_EQ(child->numReferences(), 1u);
    }
    EXPECT_EQ(destroyed.load(), kRounds);
}

} // namespace
