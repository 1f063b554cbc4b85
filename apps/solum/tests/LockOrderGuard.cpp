// Linked into every test executable of the library. Each lock-order report
// is printed, with the test it came from, and fails that test, or the whole
// run when no test was running. The pairs the model takes both ways on
// purpose are listed, with their reasons, in ObjectMutex.cpp.
#include "model/base/ObjectMutex.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cstdio>
#include <mutex>

namespace {

std::mutex &outsideMutex()
{
    static auto *instance = new std::mutex;
    return *instance;
}

// Reports made while no test ran, failed when the run ends.
QStringList &outsideReports()
{
    static auto *instance = new QStringList;
    return *instance;
}

void onReport(const QString &report)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(
        stderr, "%s%s%s\n", test ? test->test_suite_name() : "", test ? "." : "",
        (test ? QString::fromUtf8(test->name()) + QStringLiteral(": ") + report : report).toUtf8().constData());
    if (test) {
        ADD_FAILURE() << report.toStdString();
        return;
    }
    const std::lock_guard<std::mutex> guard(outsideMutex());
    outsideReports() << report;
}

class LockOrderGuard : public ::testing::Environment
{
public:
    void TearDown() override
    {
        QStringList reports;
        {
            const std::lock_guard<std::mutex> guard(outsideMutex());
            reports.swap(outsideReports());
        }
        for (const QString &report : reports)
            ADD_FAILURE() << "outside any test: " << report.toStdString();
    }
};

[[maybe_unused]] const bool installed = [] {
    Hueloom::LockOrder::setReporter(&onReport);
    ::testing::AddGlobalTestEnvironment(new LockOrderGuard);
    return true;
}();

} // namespace
