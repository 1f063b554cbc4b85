#include "shapes/Signals.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Oberline::Linewright;

namespace {

// A plain connection for the untyped core.
class Link : public ConnectionBase
{ };

struct Listener : Receiver
{
    std::vector<int> *log = nullptr;
    int id = 0;
};

} // namespace

TEST(SignalCoreTest, ListsLinkAndUnlink)
{
    SignalBase signal;
    EXPECT_TRUE(signal.isActive());
    EXPECT_FALSE(signal.isConnected());
    Receiver receiver;
    Link *a = new Link, *b = new Link, *c = new Link;
    for (Link *l : {a, b, c}) {
        l->link(&signal);
        l->link(&receiver);
    }
    EXPECT_TRUE(signal.isConnected());
    // Newest first.
    EXPECT_EQ(signal.firstConnection(), c);
    EXPECT_EQ(c->nextOfSignal(), b);
    EXPECT_EQ(b->nextOfSignal(), a);
    b->unlink(&signal);
    EXPECT_EQ(c->nextOfSignal(), a);
    EXPECT_EQ(a->previousOfSignal(), c);
    EXPECT_EQ(b->signal(), nullptr);
    // Destroying the receiver destroys its connections and empties the signal.
    receiver.disconnect();
    EXPECT_FALSE(signal.isConnected());
    EXPECT_EQ(receiver.firstConnection(), nullptr);

    // Blockers restore in reverse order; an inactive signal stays inactive.
    signal.setActive(false);
    {
        SignalBlocker blocker(&signal);
        EXPECT_FALSE(signal.isActive());
    }
    EXPECT_FALSE(signal.isActive());
    signal.setActive(true);
    {
        SignalBlocker outer(&signal);
        {
            SignalBlocker inner(&signal);
        }
        EXPECT_FALSE(signal.isActive());
    }
    EXPECT_TRUE(signal.isActive());
}

TEST(SignalCoreTest, EitherSideMayGoFirst)
{
    // The signal goes first: its connections stay with the receiver, unlinked.
    Receiver receiver;
    {
        SignalBase signal;
        Link *l = new Link;
        l->link(&signal);
        l->link(&receiver);
    }
    ASSERT_NE(receiver.firstConnection(), nullptr);
    EXPECT_EQ(receiver.firstConnection()->signal(), nullptr);
    receiver.disconnect();

    // The receiver goes first: the signal forgets the connection.
    SignalBase signal;
    {
        Receiver gone;
        Link *l = new Link;
        l->link(&signal);
        l->link(&gone);
    }
    EXPECT_FALSE(signal.isConnected());
    // Copies start without connections.
    SignalBase copy(signal);
    EXPECT_FALSE(copy.isConnected());
}

TEST(SignalTest, DeliveryOncePerChangeAndSafeTeardown)
{
    std::vector<int> log;
    Signal<int> changed;
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < 3; ++i) {
        listeners.emplace_back(new Listener);
        Listener *l = listeners.back().get();
        l->id = i;
        changed.connect(l, [l, &log](int v) { log.push_back(l->id * 100 + v); });
    }
    changed.notify(7);
    EXPECT_EQ(log, (std::vector<int>{207, 107, 7})); // newest connection first
    log.clear();
    {
        SignalBlocker blocked(&changed);
        changed.notify(1);
    }
    EXPECT_TRUE(log.empty());

    // A listener that deletes itself, and one that deletes a later listener.
    Signal<int> hostile;
    Listener *self = new Listener;
    Listener *victim = new Listener;
    Listener *killer = new Listener;
    int calls = 0;
    hostile.connect(victim, [&calls](int) { ++calls; });
    hostile.connect(self, [self, &calls](int) {
        ++calls;
        delete self;
    });
    hostile.connect(killer, [&victim, &calls](int) {
        ++calls;
        delete victim;
        victim = nullptr;
    });
    hostile.notify(1);
    EXPECT_EQ(calls, 2); // killer, then self; the victim went before its turn
    hostile.notify(2);
    EXPECT_EQ(calls, 3); // only the killer is left
    delete killer;
    EXPECT_FALSE(hostile.isConnected());

    // A listener that destroys the signal itself during delivery.
    auto *owned = new Signal<>;
    Listener first, second;
    int reached = 0;
    owned->connect(&first, [&reached] { ++reached; });
    owned->connect(&second, [&owned, &reached] {
        ++reached;
        delete owned;
        owned = nullptr;
    });
    owned->notify();
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(first.firstConnection()->signal(), nullptr);
}
