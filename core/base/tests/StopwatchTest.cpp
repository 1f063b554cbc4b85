#include "Stopwatch.h"
#include "Memory.h"
#include "SystemInfo.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <sstream>
#include <vector>

using namespace Oberline::Base;

TEST(StopwatchTest, AccumulatesOnTheMonotonicClock)
{
    Stopwatch watch("Elapsed time (ms): ");
    EXPECT_EQ(watch.ElapsedMicroseconds(), 0.0);
    SleepMilliseconds(20);
    watch.Stop();
    const double once = watch.ElapsedMicroseconds();
    EXPECT_GE(once, 20000.0);

    // Stopping again without a restart adds the time since the start again.
    watch.Stop();
    EXPECT_GE(watch.ElapsedMicroseconds(), 2 * once);

    const double before = watch.ElapsedMicroseconds();
    watch.Restart();
    watch.Stop();
    EXPECT_GE(watch.ElapsedMicroseconds(), before);
    EXPECT_LT(watch.ElapsedMicroseconds() - before, once) << "a restart starts a fresh interval";

    const int64_t a = CurrentTicks();
    const int64_t b = CurrentTicks();
    EXPECT_LE(a, b);
    EXPECT_DOUBLE_EQ(TicksToSeconds(1500000000), 1.5);
}

TEST(StopwatchTest, PrintsMillisecondsWithFourDigits)
{
    Stopwatch watch("Elapsed time (ms): ");
    SleepMilliseconds(12);
    std::ostringstream out;
    out.precision(9);
    watch.StopAndPrint(out);
    const std::string text = out.str();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(text, match, std::regex("Elapsed time \\(ms\\): ([0-9.]+)ms\n"))) << text;
    std::string digits = match[1];
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    EXPECT_LE(digits.size(), 4u) << text;
    EXPECT_GE(std::stod(match[1]), 12.0);
    EXPECT_EQ(out.precision(), 9) << "the stream's precision is restored";
}

TEST(MemoryTest, ReverseBytes)
{
    const struct
    {
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
    } cases[] = {
        {{1, 2, 3, 4}, {4, 3, 2, 1}},
        {{1, 2, 3}, {3, 2, 1}},
        {{7}, {7}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> bytes = c.in;
        ReverseBytes(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, c.out);
    }
    ReverseBytes(nullptr, 4);
}

TEST(MemoryTest, PhysicalMemory)
{
    uint64_t total = 0;
    uint64_t virtualTotal = 0;
    GetPhysicalMemory(total, virtualTotal);
    EXPECT_EQ(total, static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<uint64_t>(sysconf(_SC_PAGE_SIZE)));
    EXPECT_GT(virtualTotal, 0u);
}
