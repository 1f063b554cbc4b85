#include "model/base/CallList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Hueloom::CallList;

constexpr int Pool = 64;

enum class Op
{
    Add,
    Remove,
    // Removes by the serial of the receiver's listing before its last one.
    RemoveOld,
};

struct Step
{
    Op op;
    int from;
    int to; // exclusive
    int stride;
};

struct Script
{
    const char *name;
    std::vector<Step> steps;
};

class CallListTest : public ::testing::Test
{
protected:
    std::vector<int> told(const CallList<int> &list) const
    {
        std::vector<int> result;
        list.tellEach([&](int *receiver) { result.push_back(int(receiver - receivers.data())); });
        return result;
    }

    std::array<int, Pool> receivers{};
};

// Short and long lists, with removals that leave empty entries, compactions,
// and serials gone already or from an earlier listing: the list tells what a
// plain vector of the same steps holds, in its order.
TEST_F(CallListTest, TellsWhatIsListedInTheOrderListed)
{
    const std::vector<Script> scripts{
        {"short, removed from the middle",
         {{Op::Add, 0, 6, 1}, {Op::Remove, 1, 4, 2}, {Op::Add, 6, 8, 1}, {Op::Remove, 7, 8, 1}}},
        {"long, every third gone, then more",
         {{Op::Add, 0, 40, 1},
          {Op::Remove, 0, 40, 3},
          {Op::Add, 40, 48, 1},
          {Op::Remove, 1, 40, 3},
          {Op::Add, 0, 10, 1}}},
        {"shrinks to a few and grows again",
         {{Op::Add, 0, 40, 1},
          {Op::Remove, 0, 36, 1},
          {Op::Add, 2, 30, 1},
          {Op::Remove, 1, 40, 2},
          {Op::Add, 48, 64, 1}}},
        {"gone twice, listed again, then gone by its old serial",
         {{Op::Add, 0, 20, 1},
          {Op::Remove, 5, 6, 1},
          {Op::Remove, 5, 6, 1},
          {Op::Add, 5, 6, 1},
          {Op::RemoveOld, 5, 6, 1},
          {Op::Remove, 0, 20, 4}}},
        {"all gone and listed again", {{Op::Add, 0, 50, 1}, {Op::Remove, 0, 50, 1}, {Op::Add, 10, 30, 1}}},
    };
    for (const Script &script : scripts) {
        SCOPED_TRACE(script.name);
        CallList<int> list;
        std::vector<int> expected;
        // Each receiver's serials, the current listing's last.
        std::map<int, std::vector<quint64>> serials;
        for (size_t s = 0; s < script.steps.size(); ++s) {
            const Step &step = script.steps[s];
            for (int i = step.from; i < step.to; i += step.stride) {
                const auto at = std::find(expected.begin(), expected.end(), i);
                std::vector<quint64> &own = serials[i];
                switch (step.op) {
                case Op::Add:
                    if (at != expected.end())
                        break;
                    own.push_back(list.add(&receivers[size_t(i)]));
                    expected.push_back(i);
                    break;
                case Op::Remove:
                    if (!own.empty())
                        list.remove(own.back());
                    if (at != expected.end())
                        expected.erase(at);
                    break;
                case Op::RemoveOld:
                    ASSERT_GE(own.size(), 2u);
                    list.remove(own.at(own.size() - 2));
                    break;
                }
            }
            EXPECT_EQ(told(list), expected) << "after step " << s;
        }
    }
}

// While a long list tells, receivers go (enough to compact it), new ones
// come, and one goes and is listed again at its address: those gone are not
// told any more, those listed meanwhile (the one listed again too) not
// in this round.
TEST_F(CallListTest, ATellingSeesTheListAsItWasSaveForThoseGone)
{
    for (const int length : {6, 40}) {
        SCOPED_TRACE(length);
        CallList<int> list;
        std::vector<quint64> serials;
        for (int i = 0; i < length; ++i)
            serials.push_back(list.add(&receivers[size_t(i)]));
        const int relisted = length - 1;
        std::vector<int> heard;
        list.tellEach([&](int *receiver) {
            const int index = int(receiver - receivers.data());
            heard.push_back(index);
            if (index != 0)
                return;
            for (int i = 1; i < length - 1; i += 2)
                list.remove(serials[size_t(i)]);
            list.remove(serials[size_t(relisted)]);
            list.add(&receivers[size_t(relisted)]);
            list.add(&receivers[size_t(Pool - 1)]);
        });
        std::vector<int> expected{0};
        for (int i = 2; i < length - 1; i += 2)
            expected.push_back(i);
        EXPECT_EQ(heard, expected);

        expected.push_back(relisted);
        expected.push_back(Pool - 1);
        EXPECT_EQ(told(list), expected);
    }
}

// A receiver being told on one thread while another thread removes it:
// remove returns only once that call is over, so that the receiver may be
// freed then. A receiver leaving from its own call does not wait.
TEST_F(CallListTest, RemoveWaitsForACallUnderWayOnAnotherThread)
{
    CallList<int> list;
    const quint64 serial = list.add(&receivers[0]);
    std::atomic<bool> inCall{false};
    std::atomic<bool> removed{false};
    bool removedDuringCall = true;
    std::thread teller([&] {
        list.tellEach([&](int *) {
            inCall = true;
            // The entry goes first: the remover is under way.
            while (!told(list).empty())
                std::this_thread::yield();
            // A remove that does not wait returns at once; it would be seen.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            while (!removed && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            removedDuringCall = removed;
        });
    });
    while (!inCall)
        std::this_thread::yield();
    std::thread remover([&] {
        list.remove(serial);
        removed = true;
    });
    remover.join();
    teller.join();
    EXPECT_FALSE(removedDuringCall);
    EXPECT_TRUE(told(list).empty());

    const quint64 own = list.add(&receivers[1]);
    list.tellEach([&](int *) { list.remove(own); });
    EXPECT_TRUE(told(list).empty());
}

} // namespace
