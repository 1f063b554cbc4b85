/*
 * Checks the remaining-time text, then the life of the progress records that tasks write to.
 * Creating a task adds a record to its manager, changes made through the task land in that record,
 * and the record stays listed after the task is gone. The tests therefore keep raw record pointers
 * beyond the destruction of their tasks. The first manager created serves as the process-wide
 * instance, so managers stay local to each test and none is left over for the next.
 */
#include "ProgressTask.h"
#include "ProgressManager.h"

#include <gtest/gtest.h>

#include <QMutexLocker>
#include <QSignalSpy>
#include <QThread>

#include <climits>

using namespace Oberline::UI;

namespace {

// The lock covers the lookup, not the later use of the returned pointer. An index past the end
// gives nullptr, because value() falls back to a default pointer.
TaskPrivate *recordAt(ProgressManager &manager, int index)
{
    QMutexLocker locker(&manager.lock());
    return manager.tasks().value(index);
}

class CountingTask : public ProgressTask
{
public:
    using ProgressTask::ProgressTask;
    void doProgressCallback() override { ++callbacks; }
    int callbacks = 0;
};

} // namespace

TEST(ProgressTask, TimeToGoText)
{
    struct Case
    {
        qint64 elapsed;
        int progress;
        int maximum;
        const char *text;
    };
    // The texts fit elapsed * (maximum - progress) / progress: 30 s at 25 of 100 leaves 30 * 75 /
    // 25 = 90 s. Seconds are shown below 180 s, whole minutes from there, hours and minutes from
    // 3600 s. Beyond the maximum the estimate turns negative: 10 * -1 / 101 is nearly 0, while 10
    // * -100 / 200 = -5 gives "?". The last row is held at 2147483647 s, which is 596523 hours and
    // 847 s, hence 14 minutes.
    const Case cases[] = {
        {30, -1, 100, "Time to go: Awaiting Task"},
        {30, 0, 100, "Time to go: Calculating"},
        {30, 25, 100, "Time to go: 1 minute 30 seconds."},
        {100, 10, 100, "Time to go: 15 minutes."},
        {3600, 50, 100, "Time to go: 1 hour 0 minutes."},
        {6000, 1, 2, "Time to go: 1 hour 40 minutes."},
        {7200, 1, 2, "Time to go: 2 hours 0 minutes."},
        {7260, 1, 2, "Time to go: 2 hours 1 minute."},
        {10, 10, 20, "Time to go: 10 seconds."},
        {59, 1, 2, "Time to go: 59 seconds."},
        {60, 1, 2, "Time to go: 1 minute 0 seconds."},
        {179, 1, 2, "Time to go: 2 minutes 59 seconds."},
        {180, 1, 2, "Time to go: 3 minutes."},
        {60 * 61, 1, 2, "Time to go: 1 hour 1 minute."},
        {10, 101, 100, "Time to go: 0 seconds."}, // beyond the maximum, rounds to 0
        {10, 200, 100, "Time to go: ?"},
        {0, 50, 100, "Time to go: 0 seconds."},
        // Far beyond any int: clamped, not undefined.
        {1000000, 1, INT_MAX, "Time to go: 596523 hours 14 minutes."},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(timeToGoText(row.elapsed, row.progress, row.maximum), QString::fromLatin1(row.text));
    }
}

TEST(ProgressTask, StatusTextUsesTheMonotonicClock)
{
    // Passing the current time in as startTime plus milliseconds keeps the result independent of
    // how fast the test runs. With the fraction kept, 30.9 s would leave about 92 s instead of 90.
    TaskPrivate record(QStringLiteral("Render"), 100, ProgressTask::kShowTimeToGo, nullptr);
    record.progress = 25;
    // 30.9 s count as 30 whole seconds.
    EXPECT_EQ(record.statusText(record.startTime + 30900), QStringLiteral("Time to go: 1 minute 30 seconds."));
    // The states are stacked to show precedence: cancelling replaces the estimate, and an error
    // blanks the text even though cancelled is still set.
    record.cancelled = true;
    EXPECT_EQ(record.statusText(record.startTime + 30900), QStringLiteral("Cancelling"));
    record.error = true;
    EXPECT_EQ(record.statusText(record.startTime + 30900), QString());
    EXPECT_LE(record.startTime, progressClockMsecs());
}

TEST(ProgressTask, WithoutAnyManagerValuesAreOnlyStored)
{
    ASSERT_EQ(ProgressManager::instance(), nullptr);
    CountingTask task(QStringLiteral("Loose"), 10, ProgressTask::kProgressCallback);
    EXPECT_EQ(task.progress(), -1);
    task.setProgress(3);
    task.setProgress(4);
    task.setMessage(QStringLiteral("working"));
    task.setCancelled(true);
    EXPECT_EQ(task.progress(), 4);
    // Both setProgress calls count; setMessage and setCancelled add no callback.
    EXPECT_EQ(task.callbacks, 2);
    EXPECT_TRUE(task.isCancelled());
    EXPECT_EQ(task.tasksCount(), 0);
}

TEST(ProgressManager, FirstManagerIsTheInstanceAndReceivesUnmanagedTasks)
{
    ProgressManager first;
    ProgressManager second;
    EXPECT_EQ(ProgressManager::instance(), &first);

    // Declared after the managers, so both tasks are destroyed before the managers they report to.
    ProgressTask implicit(QStringLiteral("implicit"), 10);
    ProgressTask explicitTask(QStringLiteral("explicit"), 10, 0, nullptr, &second);
    EXPECT_EQ(first.tasksCount(), 1);
    EXPECT_EQ(second.tasksCount(), 1);
    EXPECT_EQ(implicit.tasksCount(), 1);
    EXPECT_EQ(recordAt(first, 0)->name, QStringLiteral("implicit"));
    EXPECT_EQ(recordAt(first, 0)->task, &implicit);
}

TEST(ProgressManager, EveryChangeWakesAndRecordsKeepTheirState)
{
    ProgressManager manager;
    // The spy must exist before the task, since adding the task is already the first wake.
    QSignalSpy wakes(&manager, &ProgressManager::wake);
    auto task = std::make_unique<CountingTask>(QStringLiteral("Export"), 100, ProgressTask::kProgressCallback, nullptr,
                                               &manager);
    EXPECT_EQ(wakes.count(), 1);
    TaskPrivate *record = recordAt(manager, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->progress, -1);
    EXPECT_FALSE(record->finished);

    task->setProgress(150); // stored as given
    EXPECT_EQ(record->progress, 150);
    EXPECT_EQ(task->callbacks, 1);
    task->setMessage(QStringLiteral("page 2"));
    EXPECT_TRUE(record->flags & ProgressTask::kMessageChanged);
    task->setMaximum(200);
    task->setFlag(ProgressTask::kModal, true);
    EXPECT_TRUE(record->flags & ProgressTask::kModal);
    task->setFlag(ProgressTask::kModal, false);
    EXPECT_FALSE(record->flags & ProgressTask::kModal);
    // One wake for the creation and five for the setters: progress, message, maximum, flag on,
    // flag off.
    EXPECT_EQ(wakes.count(), 6);
    EXPECT_EQ(record->maximum, 200);
    {
        QMutexLocker locker(&manager.lock());
        EXPECT_EQ(record->message, QStringLiteral("page 2"));
    }

    task.reset();
    EXPECT_EQ(wakes.count(), 7);
    EXPECT_EQ(record->task, nullptr);
    EXPECT_TRUE(record->finished);
    EXPECT_EQ(manager.tasksCount(), 1) << "the dialog releases records, not the task";
}

TEST(ProgressManager, ErrorStateKeepsTheRecordAfterTheTaskEnds)
{
    ProgressManager manager;
    auto task = std::make_unique<ProgressTask>(QStringLiteral("Upload"), 10, 0, nullptr, &manager);
    TaskPrivate *record = recordAt(manager, 0);
    task->setErrorState(QStringLiteral("Disk full"));
    const int flags = record->flags;
    EXPECT_TRUE(flags & ProgressTask::kKeepWhenFinished);
    EXPECT_TRUE(flags & ProgressTask::kMessageChanged);
    EXPECT_TRUE(flags & ProgressTask::kErrorPending);
    EXPECT_TRUE(record->error);
    // Unlike a normal end, this detaches the task without marking the record finished, because the
    // error state has set kKeepWhenFinished.
    task.reset();
    EXPECT_FALSE(record->finished);
    EXPECT_EQ(record->task, nullptr);
}

TEST(ProgressManager, CopiesShareOneRecordAndFinishItOnce)
{
    ProgressManager manager;
    auto original = std::make_unique<ProgressTask>(QStringLiteral("Shared"), 10, 0, nullptr, &manager);
    auto copy = std::make_unique<ProgressTask>(*original);
    auto assigned = std::make_unique<ProgressTask>(QStringLiteral("Other"), 5, 0, nullptr, &manager);
    // The copy added no record of its own, so "Other" sits at index 1.
    TaskPrivate *record = recordAt(manager, 0);
    TaskPrivate *other = recordAt(manager, 1);
    *assigned = *copy;
    EXPECT_TRUE(other->finished) << "assignment lets go of the old record";
    EXPECT_EQ(manager.tasksCount(), 2);

    copy->setProgress(7);
    EXPECT_EQ(original->progress(), 7);
    EXPECT_EQ(assigned->progress(), 7);
    // The record points back at the original handle, so that pointer is cleared here although two
    // handles still share the record.
    original.reset();
    EXPECT_FALSE(record->finished);
    EXPECT_EQ(record->task, nullptr) << "no callbacks into a destroyed handle";
    copy.reset();
    EXPECT_FALSE(record->finished);
    assigned.reset();
    EXPECT_TRUE(record->finished) << "the last handle finishes the task";
}

TEST(ProgressManager, TasksFromWorkerThreadsAreListedInOrder)
{
    ProgressManager manager;
    QThread *worker = QThread::create([&manager] {
        for (int i = 0; i < 50; ++i) {
            // The task dies at the end of each pass, so its record is finished before the next one
            // is added.
            ProgressTask task(QStringLiteral("job %1").arg(i), 10, 0, nullptr, &manager);
            task.setProgress(5);
            task.setMessage(QStringLiteral("half"));
        }
    });
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    delete worker;
    QMutexLocker locker(&manager.lock());
    // Fatal on purpose: at() below needs valid indexes.
    ASSERT_EQ(manager.tasks().size(), 50);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(manager.tasks().at(i)->name, QStringLiteral("job %1").arg(i));
        EXPECT_TRUE(manager.tasks().at(i)->finished);
    }
}
