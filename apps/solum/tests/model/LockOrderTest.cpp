/*
 * Checks the lock order checker, which remembers which lock was held when another was taken and
 * reports a later taking that contradicts this. The tests first set an order, then go against it,
 * one after the other, so an inversion shows without a real deadlock. A ReportCollector stands in
 * as the reporter, so expected reports are examined here and do not reach the guard that fails a
 * test. Locks are known by address, so those on the stack have to be forgotten before their place
 * is used again.
 */
#include "model/base/Object.h"
#include "model/base/ObjectLocked.h"
#include "model/base/ObjectMutex.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMutex>
#include <QProcess>
#include <QStringList>

#include <thread>

namespace {

using namespace Hueloom;

// Collects the checker's reports while it lives.
class ReportCollector
{
public:
    // setReporter returns the reporter it replaces, which the destructor puts back. The lambda
    // holds this, so the collector has to stay where it was built.
    ReportCollector()
        : m_previous(LockOrder::setReporter([this](const QString &report) { m_reports.append(report); }))
    {
        LockOrder::forgetReports();
    }
    ~ReportCollector() { LockOrder::setReporter(m_previous); }

    const QStringList &reports() const { return m_reports; }

private:
    // Declared before m_previous, whose initializer already installs a reporter that appends here;
    // members are built in the order of declaration.
    QStringList m_reports;
    LockOrder::Reporter m_previous;
};

// Two named locks, forgotten again when the row is done.
struct NamedPair
{
    NamedPair()
    {
        // The names are what the reports print, and the tests look for them there.
        LockOrder::name(&first, "first lock");
        LockOrder::name(&second, "second lock");
    }
    // The mutexes outlive this body, so their addresses are still valid. Without forgetting, locks
    // of a later row at the same addresses would inherit the old pairs.
    ~NamedPair()
    {
        LockOrder::forget(&first);
        LockOrder::forget(&second);
    }
    QMutex first{QMutex::Recursive};
    QMutex second{QMutex::Recursive};
};

// How the two locks are taken after the order first, second has been set.
enum class Reverse
{
    Blocking, // second, then first
    OnOtherThread, // the same, on a thread of its own
    TryLock, // second, then a try on first
    InException, // second, then first, inside a documented exception
    AfterForgetting // the first lock's pairs are forgotten in between
};

struct Case
{
    const char *name;
    Reverse reverse;
    bool reported;
};

// Both lockers let go on return, inner first, so a call leaves nothing held, only the pair "outer
// before inner".
void takeInOrder(QMutex &outer, QMutex &inner)
{
    ObjectMutexLocker outerLocker(outer);
    ObjectMutexLocker innerLocker(inner);
}

} // namespace

TEST(LockOrderTest, TestBuildsCheckTheOrder)
{
    // With the checker off, the rows that expect no report would pass without testing anything.
    EXPECT_TRUE(LockOrder::isEnabled());
}

TEST(LockOrderTest, TakingTwoLocksTheOtherWayRoundIsReported)
{
    const Case cases[] = {
        {"reverse order", Reverse::Blocking, true},
        {"reverse order on another thread", Reverse::OnOtherThread, true},
        {"reverse order by a try", Reverse::TryLock, false},
        {"reverse order in an exception", Reverse::InException, false},
        {"lock forgotten in between", Reverse::AfterForgetting, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NamedPair locks;
        ReportCollector collector;
        takeInOrder(locks.first, locks.second);
        // The same order again is never an inversion.
        takeInOrder(locks.first, locks.second);
        switch (c.reverse) {
        case Reverse::Blocking:
            takeInOrder(locks.second, locks.first);
            break;
        case Reverse::OnOtherThread:
            // Pairs count across threads: the order was set on the test's thread and is broken on
            // this one. Joining at once keeps the two from overlapping.
            std::thread([&locks]() { takeInOrder(locks.second, locks.first); }).join();
            break;
        case Reverse::TryLock: {
            // A try never blocks, so it cannot complete a deadlock. It has no locker either and
            // needs the explicit unlock.
            ObjectMutexLocker outer(locks.second);
            ASSERT_TRUE(tryLockObjectMutex(locks.first));
            unlockObjectMutex(locks.first);
            break;
        }
        case Reverse::InException: {
            // Lives to the end of the block, so it covers both takings.
            LockOrder::Exception exception("test");
            takeInOrder(locks.second, locks.first);
            break;
        }
        case Reverse::AfterForgetting:
            // Drops the name with the pairs, so the lock is named anew; second before first is
            // then the first order seen.
            LockOrder::forget(&locks.first);
            LockOrder::name(&locks.first, "first lock");
            takeInOrder(locks.second, locks.first);
            break;
        }
        // An ASSERT, since first() below needs a list that is not empty.
        ASSERT_EQ(collector.reports().size(), c.reported ? 1 : 0) << collector.reports().join('\n').toStdString();
        if (!c.reported)
            continue;
        const QString report = collector.reports().first();
        // A report names the taking at fault, the order on this thread and the earlier order it
        // contradicts.
        EXPECT_TRUE(report.contains("taking first lock while holding second lock")) << report.toStdString();
        EXPECT_TRUE(report.contains("This thread: second lock -> first lock")) << report.toStdString();
        EXPECT_TRUE(report.contains("earlier: first lock -> second lock")) << report.toStdString();

        // Reported once per pair, not on every later inversion.
        takeInOrder(locks.second, locks.first);
        EXPECT_EQ(collector.reports().size(), 1);
    }
}

TEST(LockOrderTest, ParentLockedBeforeItsChildNamesBothObjects)
{
    // Declared first and so destroyed last: it also receives what the removal and the end of the
    // objects might report.
    ReportCollector collector;
    const ObjectSP parent(new Object);
    parent->setName("the parent");
    const ObjectSP child(new Object);
    child->setName("the child");
    // Insertion takes the child's lock, then the parent's.
    child->insertToParent(parent.data(), -1);
    ASSERT_TRUE(collector.reports().isEmpty()) << collector.reports().join('\n').toStdString();

    {
        // Held to the end of the block, so the child's lock is taken under the parent's, against
        // the order the insertion set.
        const ObjectLocked parentLocked(parent.data());
        ObjectMutexLocker childLocker(child->mutex());
    }
    ASSERT_EQ(collector.reports().size(), 1);
    const QString report = collector.reports().first();
    // The objects were not named to the checker; class and object name identify them.
    EXPECT_TRUE(report.contains("Hueloom::Object \"the parent\"")) << report.toStdString();
    EXPECT_TRUE(report.contains("Hueloom::Object \"the child\"")) << report.toStdString();
    child->removeFromParent();
}

TEST(LockOrderTest, CyclesThroughMoreThanTwoLocksAreReported)
{
    struct Row
    {
        const char *name;
        int third; // the lock taken last while holding lock c: 0 for a, -1 for none
        bool reported;
    } rows[] = {
        {"c before a closes a before b before c", 0, true},
        {"a before c only follows the order", -1, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QMutex a{QMutex::Recursive}, b{QMutex::Recursive}, c{QMutex::Recursive};
        LockOrder::name(&a, "lock a");
        LockOrder::name(&b, "lock b");
        LockOrder::name(&c, "lock c");
        ReportCollector collector;
        takeInOrder(a, b);
        // Recorded on another thread, so no single thread has gone through the whole chain.
        std::thread([&]() { takeInOrder(b, c); }).join();
        // Taking a under c contradicts no direct pair, only the chain a before b before c. Taking
        // c under a agrees with that chain.
        if (row.third == 0)
            takeInOrder(c, a);
        else
            takeInOrder(a, c);
        ASSERT_EQ(collector.reports().size(), row.reported ? 1 : 0) << collector.reports().join('\n').toStdString();
        if (row.reported) {
            const QString report = collector.reports().first();
            EXPECT_TRUE(report.contains("taking lock a while holding lock c")) << report.toStdString();
            EXPECT_TRUE(report.contains("closes the cycle lock a before lock b before lock c before lock a"))
                << report.toStdString();
            EXPECT_TRUE(report.contains("earlier: lock a -> lock b; lock b -> lock c")) << report.toStdString();
        }
        LockOrder::forget(&a);
        LockOrder::forget(&b);
        LockOrder::forget(&c);
    }
}

// Run only by the test below, in a process of its own.
TEST(LockOrderTest, DISABLED_InversionForTheGuard)
{
    // No collector here, so the report goes to the reporter already in place.
    NamedPair locks;
    takeInOrder(locks.first, locks.second);
    takeInOrder(locks.second, locks.first);
}

TEST(LockOrderTest, TheTestGuardPrintsEveryReportAndFailsTheTest)
{
    QProcess child;
    // Merged, so the report is found whichever of the two streams it was printed to.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same test program again. The second flag is needed because the DISABLED_ prefix
    // would keep the test from running.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=LockOrderTest.DISABLED_InversionForTheGuard"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_TRUE(output.contains(QStringLiteral("LockOrderTest.DISABLED_InversionForTheGuard: Lock order "
                                               "inversion: taking first lock while holding second lock")))
        << output.toStdString();
    // The test has no check of its own, so exit code 1 can only come from the report.
    EXPECT_EQ(child.exitCode(), 1) << output.toStdString();
}

TEST(LockOrderTest, AllowedPairsAreNotReported)
{
    const struct Row
    {
        const char *name;
        const char *first;
        const char *second;
        bool reported;
    } rows[] = {
        {"an allowed pair of fixed names", "resource handle", "resource handle", false},
        {"any other pair", "first lock", "second lock", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QMutex first{QMutex::Recursive}, second{QMutex::Recursive};
        // Both rows take the locks in the same opposite orders; only the names differ, so the
        // names decide whether a pair is allowed.
        LockOrder::name(&first, row.first);
        LockOrder::name(&second, row.second);
        ReportCollector collector;
        takeInOrder(first, second);
        takeInOrder(second, first);
        EXPECT_EQ(collector.reports().size(), row.reported ? 1 : 0) << collector.reports().join('\n').toStdString();
        LockOrder::forget(&first);
        LockOrder::forget(&second);
    }
}

// A receiver that locks another object, which elsewhere is locked before the
// sender: a signal sent under the sender's lock inverts the two.
TEST(LockOrderTest, ObjectSettersSignalWithTheLockLetGo)
{
    const struct Row
    {
        const char *name;
        // A plain function pointer, which the lambdas convert to because they capture nothing.
        void (*change)(Object &object);
    } rows[] = {
        {"name", [](Object &object) { object.setName(QStringLiteral("renamed")); }},
        {"identifier", [](Object &object) { object.setIdentifier(7); }},
        {"property by name", [](Object &object) { object.setProperty(QStringLiteral("name"), QStringLiteral("x")); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ObjectSP sender(new Object);
        const ObjectSP other(new Object);
        ReportCollector collector;
        {
            // Sets the order "other before sender".
            ObjectMutexLocker otherLocker(other->mutex());
            ObjectMutexLocker senderLocker(sender->mutex());
        }
        // Runs inside the setter, on the same thread. Were the sender's lock still held then, this
        // would take other under sender and be reported.
        QObject::connect(sender.data(), qOverload<Object *, const QString &>(&Object::objectChanged),
                         [&other](Object *, const QString &) { ObjectMutexLocker locker(other->mutex()); });
        row.change(*sender);
        EXPECT_TRUE(collector.reports().isEmpty()) << collector.reports().join('\n').toStdString();
    }
}
