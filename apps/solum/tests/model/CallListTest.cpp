#include "model/base/CallList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using Hueloom::CallList;

constexpr int Pool = 64;

struct Step
{
    bool add;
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

// Short and long lists, across the switch to the index and back, with
// removals that leave empty entries and compactions: the list tells what a
// plain vector of the same steps holds, in its order.
TEST_F(CallListTest, TellsWhatIsListedInTheOrderListed)
{
    static_assert(CallList<int>::IndexFrom < 40, "the scripts must cross the index threshold");
    const std::vector<Script> scripts{
        {"short, removed from the middle", {{true, 0, 6, 1}, {false, 1, 4, 2}, {true, 6, 8, 1}, {false, 7, 8, 1}}},
        {"one past the threshold and back",
         {{true, 0, CallList<int>::IndexFrom + 1, 1},
          {false, CallList<int>::IndexFrom, CallList<int>::IndexFrom + 1, 1},
          {false, 0, 9, 1},
          {true, 30, 40, 1}}},
        {"long, every third gone, then more",
         {{true, 0, 40, 1}, {false, 0, 40, 3}, {true, 40, 48, 1}, {false, 1, 40, 3}, {true, 0, 10, 1}}},
        {"shrinks below the threshold and grows past it again",
         {{true, 0, 40, 1}, {false, 0, 36, 1}, {true, 2, 30, 1}, {false, 1, 40, 2}, {true, 48, 64, 1}}},
        {"listed twice and gone twice",
         {{true, 0, 20, 1}, {true, 0, 20, 1}, {false, 5, 6, 1}, {false, 5, 6, 1}, {true, 5, 6, 1}}},
        {"all gone and listed again", {{true, 0, 50, 1}, {false, 0, 50, 1}, {true, 10, 30, 1}}},
    };
    for (const Script &script : scripts) {
        SCOPED_TRACE(script.name);
        CallList<int> list;
        std::vector<int> expected;
        for (size_t s = 0; s < script.steps.size(); ++s) {
            const Step &step = script.steps[s];
            for (int i = step.from; i < step.to; i += step.stride) {
                const auto at = std::find(expected.begin(), expected.end(), i);
                if (step.add) {
                    list.add(&receivers[size_t(i)]);
                    if (at == expected.end())
                        expected.push_back(i);
                } else {
                    list.remove(&receivers[size_t(i)]);
                    if (at != expected.end())
                        expected.erase(at);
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
        for (int i = 0; i < length; ++i)
            list.add(&receivers[size_t(i)]);
        const int relisted = length - 1;
        std::vector<int> heard;
        list.tellEach([&](int *receiver) {
            const int index = int(receiver - receivers.data());
            heard.push_back(index);
            if (index != 0)
                return;
            for (int i = 1; i < length - 1; i += 2)
                list.remove(&receivers[size_t(i)]);
            list.remove(&receivers[size_t(relisted)]);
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

} // namespace
