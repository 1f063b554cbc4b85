/*
 * Checks the logger by redirecting its output into a string and comparing headers, thresholds and
 * whole lines. Stream, prefix and level belong to the logger and outlive a single test, so the
 * fixture sets the stream before each test and resets all three afterwards. Header tests use fixed
 * times, while tests on written lines skip the variable time stamp. The last test writes from
 * several threads and then parses the collected lines.
 */
#include "TestSupport.h"

#include "breakpad/Log.h"

#include <gtest/gtest.h>

#include <ctime>
#include <iostream>
#include <sstream>
#include <thread>

using namespace CrashReporterTest;
namespace Log = Oberline::Log;

namespace {

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override { Log::setStream(m_output); }
    void TearDown() override
    {
        // The logger must let go of m_output here, because that stream is destroyed together with
        // the fixture.
        Log::setStream(std::cerr);
        Log::setPrefix("");
        // Verbose is the open setting for whatever runs next; false keeps the environment variable
        // from overriding it.
        Log::setLevel(Log::Verbose, false);
    }
    std::string written() const { return m_output.str(); }

    std::ostringstream m_output;
};

// Takes calendar values as people write them: tm counts years from 1900 and months from 0, so
// March 2019 becomes 119 and 2.
std::time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies on that date.
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

} // namespace

TEST_F(LogTest, HeaderCarriesPrefixLevelAndPaddedLocalTime)
{
    Log::setPrefix("CR");
    // The time was built from local parts, so the expected text holds in any time zone. The single
    // digits 3, 7, 5 and 9 show the zero padding.
    EXPECT_EQ(Log::headerText(Log::Warning, localTime(2019, 3, 7, 14, 5, 9)), "[CR Warning][2019/03/07:14:05:09] ");
    EXPECT_EQ(Log::headerText(Log::Error, localTime(2021, 1, 2, 3, 4, 5)), "[CR Error][2021/01/02:03:04:05] ");
    Log::setPrefix("");
    // With an empty prefix the space before the level disappears as well.
    EXPECT_EQ(Log::headerText(Log::Message, localTime(1999, 12, 31, 23, 59, 58)), "[Message][1999/12/31:23:59:58] ");
}

TEST_F(LogTest, MessageIsOneLineBehindTheHeader)
{
    Log::setPrefix("CR");
    OBERLINE_LOG(Log::Warning, "disk " << 42 << " full");
    const std::string line = written();
    // The time stamp varies but its width does not, so a sample line of the same shape gives the
    // expected length.
    ASSERT_EQ(line.size(), std::string("[CR Warning][2019/03/07:14:05:09] disk 42 full\n").size()) << line;
    EXPECT_EQ(line.rfind("[CR Warning][", 0), 0u);
    EXPECT_EQ(line.substr(line.size() - 15), "] disk 42 full\n");
}

TEST_F(LogTest, EnvironmentSelectsTheThreshold)
{
    struct Row
    {
        const char *name;
        std::optional<std::string> environment;
        bool apply;
        Log::Level expected;
    };
    // Message is requested in each row, so a result other than Message must come from the
    // environment. Unknown, empty and unset values fall back to the request.
    const Row rows[] = {
        {"upper-case name", std::string("ERROR"), true, Log::Error},
        {"mixed case", std::string("WaRnInG"), true, Log::Warning},
        {"all means verbose", std::string("all"), true, Log::Verbose},
        {"quiet", std::string("quiet"), true, Log::Quiet},
        {"unknown name keeps the level", std::string("loud"), true, Log::Message},
        {"empty value keeps the level", std::string(""), true, Log::Message},
        {"unset keeps the level", std::nullopt, true, Log::Message},
        {"environment ignored", std::string("error"), false, Log::Message},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Must stay in scope until setLevel has run, since that call is what reads the variable.
        ScopedEnvironment environment("OBERLINE_LOG_LEVEL", row.environment);
        Log::setLevel(Log::Message, row.apply);
        EXPECT_EQ(Log::level(), row.expected);
    }
}

TEST_F(LogTest, ThresholdDecidesWhatIsWritten)
{
    Log::setLevel(Log::Error, false);
    EXPECT_FALSE(Log::beginMessage(Log::Warning));
    EXPECT_FALSE(Log::beginMessage(Log::Message));
    EXPECT_EQ(written(), "");
    OBERLINE_LOG(Log::Error, "kept");
    OBERLINE_LOG(Log::Message, "dropped");
    EXPECT_NE(written().find("kept"), std::string::npos);
    EXPECT_EQ(written().find("dropped"), std::string::npos);

    // Drops the earlier output, so that the emptiness check below sees only what Quiet lets
    // through.
    m_output.str("");
    Log::setLevel(Log::Quiet, false);
    OBERLINE_LOG(Log::Error, "even errors");
    EXPECT_EQ(written(), "");
}

TEST_F(LogTest, LevelNames)
{
    EXPECT_EQ(Log::levelFromName("verbose"), Log::Verbose);
    EXPECT_EQ(Log::levelFromName("Message"), Log::Message);
    // Only the whole name matches: no plural, and no trimming of the leading space.
    EXPECT_EQ(Log::levelFromName(""), std::nullopt);
    EXPECT_EQ(Log::levelFromName("errors"), std::nullopt);
    EXPECT_EQ(Log::levelFromName(" error"), std::nullopt);
}

TEST_F(LogTest, ConcurrentWritersNeverInterleaveWithinALine)
{
    Log::setPrefix("CR");
    constexpr int kThreads = 8;
    constexpr int kLines = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // Length and letter both depend on the thread, from 50 times 'a' for thread 0 to 141
            // times 'h' for thread 7, so a foreign fragment at the end of a line shows up.
            const std::string filler(50 + t * 13, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i)
                OBERLINE_LOG(Log::Message, "thread " << t << " line " << i << " " << filler);
        });
    }
    // All writers must be finished before the buffer is read.
    for (std::thread &thread : threads)
        thread.join();

    std::istringstream lines(written());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        ASSERT_EQ(line.rfind("[CR Message][", 0), 0u) << line;
        const size_t text = line.find("] thread ");
        ASSERT_NE(text, std::string::npos) << line;
        int t = -1;
        int i = -1;
        // The thread number is recovered from the line itself and used to rebuild the filler that
        // must end it.
        ASSERT_EQ(std::sscanf(line.c_str() + text, "] thread %d line %d", &t, &i), 2) << line;
        const std::string filler(50 + t * 13, static_cast<char>('a' + t));
        EXPECT_EQ(line.substr(line.size() - filler.size() - 1), " " + filler) << line;
    }
    // 8 threads times 400 lines makes 3200; a lost or split line changes the count.
    EXPECT_EQ(count, kThreads * kLines);
}
