#include "Unprivileged.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace TestSupport {

namespace {

void switchAndRun(const std::function<void()> &cases)
{
    // Supplementary groups first, then the group while still allowed, then the user.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0) {
        std::fprintf(stderr, "cannot switch to user %u\n", kUnprivilegedId);
        std::_Exit(2);
    }
    // A child's own report is not printed: its failures go to stderr, which
    // the parent shows with the failed exit code.
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        cases();
    }
    int failed = 0;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult &result = results.GetTestPartResult(i);
        if (!result.failed())
            continue;
        ++failed;
        std::fprintf(stderr, "%s:%d: as user %u: %s\n", result.file_name() ? result.file_name() : "?",
                     result.line_number(), kUnprivilegedId, result.message());
    }
    std::fflush(stderr);
    std::_Exit(failed ? 1 : 0);
}

} // namespace

void runUnprivileged(const std::function<void()> &cases)
{
    if (::geteuid() != 0) {
        cases();
        return;
    }
    // The child starts afresh and runs only this test up to here: no threads
    // of earlier tests are copied into it.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(switchAndRun(cases), ::testing::ExitedWithCode(0), "");
}

} // namespace TestSupport
