#include "python/base/PythonHeaders.h"

#include "ScriptSupport.h"

#include "python/base/PythonEmbedding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

using namespace Hueloom;

// A script thread stuck in native work (on a lock that never comes free)
// must not hold the end of the run up for ever: the wait gives up and names
// the thread. It runs in a child of its own, since the stop is for good.
TEST(ScriptWorkStopTest, AThreadStuckInNativeWorkIsNamedWhenTheWaitGivesUp)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<pid_t> worker{0};
            std::thread([&worker]() {
                PyEval_AcquireThread(Python::MainInterpreterThreadState());
                const Python::ScopedPythonRelease released;
                worker = ::gettid();
                for (;;)
                    ::pause();
            }).detach();
            while (worker == 0)
                std::this_thread::yield();
            const auto started = std::chrono::steady_clock::now();
            const QString left = Python::StopScriptWork(std::chrono::milliseconds(300));
            const auto waited = std::chrono::steady_clock::now() - started;
            const bool named = left.endsWith(QStringLiteral("left behind: native id ") + QString::number(worker));
            std::fprintf(stderr, "named %d, waited enough %d: %s\n", int(named),
                         int(waited >= std::chrono::milliseconds(300)),
                         left.left(left.indexOf(QStringLiteral(", left"))).toLocal8Bit().constData());
            std::fflush(stderr);
            ScriptTest::endChild(0);
        },
        ::testing::ExitedWithCode(0),
        "named 1, waited enough 1: 1 script thread\\(s\\) still in native work after 0.3 s");
    GTEST_FLAG_SET(death_test_style, "fast");
}
