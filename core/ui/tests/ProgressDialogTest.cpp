/*
 * Tests the progress dialog through a real DialogProgressManager: tasks are created, updated and
 * ended, and the tests read the resulting rows, status texts and window state. The fixture builds
 * the manager before the test body and destroys it afterwards, so it outlives the tasks declared
 * in the body. A report from the GUI thread updates the dialog at once, and pass() forces an
 * update when no task reports. Removed rows are deleted later, hence flushDeletes(). Elapsed time
 * is simulated by moving a task's start back. The stored window place is tested in a process of
 * its own, because only one restore counts per process.
 */
#include "ProgressDialog.h"
#include "AppSettings.h"
#include "DialogProgressManager.h"
#include "ProgressTask.h"
#include "ProgressWidget.h"
#include "TestSupport.h"
#include "VerticalLayout.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace Oberline::UI;

namespace {

// Counts the row's calls into the task and can ask for its row to be hidden.
class RecordingTask : public ProgressTask
{
public:
    using ProgressTask::ProgressTask;
    void taskCancelled() override { ++cancelled; }
    void taskPaused() override { ++paused; }
    void taskResumed() override { ++resumed; }
    bool taskHide() override { return hide; }

    int cancelled = 0;
    int paused = 0;
    int resumed = 0;
    // Returned by taskHide(), so a change shows only after the task's next report.
    bool hide = false;
};

// Aborts the test program when a step hangs, instead of waiting for the runner.
class Watchdog
{
public:
    // Keeps the pointer `what` without copying the text, so it must outlive the watchdog; the
    // callers pass literals.
    explicit Watchdog(const char *what, std::chrono::seconds limit = std::chrono::seconds(60))
        : thread([this, what, limit] {
            std::unique_lock<std::mutex> lock(mutex);
            // The predicate covers both a spurious wake-up and `done` being set before the wait
            // begins. The result is false only when the limit passes with `done` still unset.
            if (!cv.wait_for(lock, limit, [this] { return done; })) {
                std::fprintf(stderr, "hung: %s\n", what);
                // A thread stuck on a lock cannot be made to return, so failing the test alone
                // would not end the run.
                std::abort();
            }
        })
    {
    }
    ~Watchdog()
    {
        {
            // The inner scope releases the mutex before the notification, so the woken thread can
            // take it straight away.
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        cv.notify_one();
        // The thread uses the other members, so it must have ended before they are destroyed.
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    // Must stay the last member: members are initialised in declaration order, and the thread uses
    // the mutex, the condition variable and `done` as soon as it starts.
    std::thread thread;
};

class ProgressDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A manager left over from an earlier test would take part in this one, so the test stops
        // here if there is one.
        ASSERT_EQ(ProgressManager::instance(), nullptr);
        manager = std::make_unique<DialogProgressManager>();
    }
    void TearDown() override { manager.reset(); }

    ProgressDialog *dialog() const { return manager->dialog(); }

    // Null when the index is out of range. The lock covers only the lookup, so the pointer is good
    // only until the record is removed from the list.
    TaskPrivate *record(int index) const
    {
        QMutexLocker locker(&manager->lock());
        return manager->tasks().value(index);
    }

    // The rows in layout order.
    QList<ProgressWidget *> rows() const
    {
        QList<ProgressWidget *> result;
        VerticalLayout *layout = dialog()->rowLayout();
        for (int i = 0; i < layout->count(); ++i)
            result << qobject_cast<ProgressWidget *>(layout->itemAt(i)->widget());
        return result;
    }

    // Makes the task look `msecs` older. Nothing is recalculated until the next report or pass.
    static void age(TaskPrivate *record, qint64 msecs) { record->startTime -= msecs; }

    // Runs one update without a report, for changes that are picked up only by the next pass.
    void pass() { manager->wakeUp(); }

    // Qt holds back deleteLater() while no event loop returns, so deferred deletes are requested
    // by type. The ordinary events go first, as handling them may schedule more deletes.
    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<DialogProgressManager> manager;
};

} // namespace

TEST_F(ProgressDialogTest, ShowsOneRowPerTaskInAToolWindow)
{
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("Progress"));
    EXPECT_EQ(dialog()->objectName(), QStringLiteral("Progress.1"));
    EXPECT_EQ(dialog()->sizeHint(), QSize(650, 120));
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(manager->progressWidget(), dialog());
    // Connected before the first task, so it sees the dialog appear.
    QSignalSpy visibility(manager.get(), &ProgressManager::progressDialogVisibilityChanged);

    RecordingTask render(QStringLiteral("Rendering looks"), 100,
                         ProgressTask::kShowTimeToGo | ProgressTask::kUserCanCancel);
    RecordingTask exportTask(QStringLiteral("Exporting variations"), 12,
                             ProgressTask::kUserCanCancel | ProgressTask::kUserCanPause | ProgressTask::kShowTimeToGo);
    render.setMessage(QStringLiteral("Look 4 of 10: Summer linen"));
    exportTask.setMessage(QStringLiteral("Sheet 3, variation 1"));
    // 30 seconds for 25 of 100 steps makes 120 seconds in all, so 90 remain: "1 minute 30
    // seconds".
    age(record(0), 30000);
    render.setProgress(25);
    // A report of zero counts as started but gives no rate, hence "Calculating" and not a time.
    exportTask.setProgress(0);

    ASSERT_EQ(rows().size(), 2);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_TRUE(manager->progressVisible());
    // The second task finds the dialog already open, so there is one signal for two rows.
    EXPECT_EQ(visibility.count(), 1);
    EXPECT_EQ(visibility.at(0).at(0).toBool(), true);
    EXPECT_EQ(dialog()->windowType(), Qt::Tool);
    EXPECT_EQ(dialog()->size(), QSize(650, 120));
    // Row positions are read below, so the window has to be laid out and on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog()));
    for (ProgressWidget *row : rows())
        EXPECT_EQ(row->height(), 80);
    // Equal to the row height, so there is no gap between rows.
    EXPECT_EQ(rows().at(1)->y() - rows().at(0)->y(), 80);
    EXPECT_EQ(rows().at(0)->statusText(), QStringLiteral("Time to go: 1 minute 30 seconds."));
    EXPECT_EQ(rows().at(1)->statusText(), QStringLiteral("Time to go: Calculating"));
    EXPECT_EQ(rows().at(0)->progressBar()->value(), 25);
    EXPECT_EQ(rows().at(0)->cancelButton()->text(), QStringLiteral("Cancel"));
    // Without its flag the button does not exist at all; it is not merely hidden.
    EXPECT_EQ(rows().at(0)->pauseButton(), nullptr);
    EXPECT_EQ(rows().at(1)->pauseButton()->text(), QStringLiteral("Pause"));
    EXPECT_FALSE(record(0)->flags & ProgressTask::kMessageChanged) << "the row's update took the message";
    CoreUITest::saveScreenshot(dialog(), QStringLiteral("ProgressDialogTwoTasks"));
}

TEST_F(ProgressDialogTest, StatusLineFollowsTheTask)
{
    ProgressTask task(QStringLiteral("Baking"), 100, ProgressTask::kShowTimeToGo);
    ASSERT_EQ(rows().size(), 1);
    ProgressWidget *row = rows().first();
    // Before any report the row waits; the report of zero below already changes the text.
    EXPECT_EQ(row->statusText(), QStringLiteral("Time to go: Awaiting Task"));
    EXPECT_EQ(row->progressBar()->value(), 0);
    task.setProgress(0);
    EXPECT_EQ(row->statusText(), QStringLiteral("Time to go: Calculating"));
    EXPECT_EQ(row->progressBar()->value(), 0);
    // 100 seconds for 10 steps is 10 seconds a step. The other 90 steps need 900 seconds, which
    // reads "15 minutes" with no seconds part.
    age(record(0), 100000);
    task.setProgress(10);
    EXPECT_EQ(row->statusText(), QStringLiteral("Time to go: 15 minutes."));
    task.setProgress(250); // beyond the maximum: a full bar and no estimate
    EXPECT_EQ(row->progressBar()->value(), 100);
    EXPECT_EQ(row->statusText(), QStringLiteral("Time to go: ?"));
    // Cancelling takes the place of the estimate, even for a task past its maximum.
    task.setCancelled(true);
    EXPECT_EQ(row->statusText(), QStringLiteral("Cancelling"));
}

TEST_F(ProgressDialogTest, ReportingProgressWhileTheDialogShowsDoesNotDeadlock)
{
    ProgressTask task(QStringLiteral("Caching textures"), 400, ProgressTask::kShowTimeToGo);
    // The repaint that could block happens only in a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog()));
    ProgressWidget *row = rows().first();
    {
        // Limited to this block, so the worker part below gets a full time limit of its own.
        Watchdog watchdog("progress reported on the GUI thread");
        // Each report runs the dialog's pass at once; the bar repaints on
        // setValue, painting the row beneath it, which takes the manager's lock.
        for (int i = 1; i <= 100; ++i) {
            task.setProgress(i);
            task.setMessage(QStringLiteral("texture %1").arg(i));
        }
    }
    EXPECT_EQ(row->progressBar()->value(), 100);

    Watchdog watchdog("progress reported from a worker");
    // Written by the worker and polled by the GUI thread, hence atomic.
    std::atomic<bool> finished{false};
    // The lambda refers to locals of this test, so the worker must be waited for before they go.
    QThread *worker = QThread::create([&] {
        for (int i = 101; i <= 400; ++i) {
            task.setProgress(i);
            task.setMessage(QStringLiteral("texture %1").arg(i));
        }
        finished = true;
    });
    worker->start();
    // The GUI thread keeps handling events while the worker reports. Blocking in wait() from the
    // start would leave updates meant for this thread unhandled.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker->wait();
    delete worker;
    // Updates from the last reports may still be queued after the worker ends; the bar reaches 400
    // only once they are handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(row->progressBar()->value(), 400);
}

TEST_F(ProgressDialogTest, DelayedPopupWaitsTwoSeconds)
{
    {
        // Ends well within the two seconds, so it must never get a row, not even in the pass after
        // its end.
        ProgressTask quick(QStringLiteral("Quick"), 10, ProgressTask::kDelayedPopup);
        quick.setProgress(5);
        EXPECT_TRUE(rows().isEmpty());
    }
    pass();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(manager->tasksCount(), 0) << "finished without ever showing";
    EXPECT_FALSE(dialog()->isVisible());

    ProgressTask slow(QStringLiteral("Slow"), 10, ProgressTask::kDelayedPopup);
    slow.setProgress(1);
    EXPECT_TRUE(rows().isEmpty());
    // 2500 ms is past the two-second limit, but the row appears only with the report that follows.
    age(record(0), 2500);
    slow.setProgress(2);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_TRUE(dialog()->isVisible());
}

TEST_F(ProgressDialogTest, DisabledRowsAreGreyAndDoNotPopTheDialog)
{
    ProgressTask background(QStringLiteral("Background"), 10, ProgressTask::kDisable);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_FALSE(rows().first()->isEnabled());
    EXPECT_FALSE(dialog()->isVisible());

    // An ordinary task opens the dialog even though a disabled row is already in it.
    ProgressTask visible(QStringLiteral("Visible"), 10);
    EXPECT_TRUE(dialog()->isVisible());
}

TEST_F(ProgressDialogTest, ModalOnlyWhileAModalRowExists)
{
    // Held by pointer so that it can end before the plain task does.
    auto modal = std::make_unique<ProgressTask>(QStringLiteral("Saving"), 10, ProgressTask::kModal);
    ProgressTask plain(QStringLiteral("Indexing"), 10);
    // One modal row is enough to make the whole dialog modal, whatever the other rows are.
    EXPECT_TRUE(dialog()->isModal());
    modal.reset();
    // No pass() in between: the end of a task updates the dialog by itself.
    EXPECT_FALSE(dialog()->isModal());
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(ProgressDialogTest, FinishedRowsGoAndKeptRowsStay)
{
    auto kept = std::make_unique<ProgressTask>(QStringLiteral("Kept"), 10, ProgressTask::kKeepWhenFinished);
    auto gone = std::make_unique<ProgressTask>(QStringLiteral("Gone"), 10);
    ASSERT_EQ(rows().size(), 2);
    // QPointers turn null when their row is deleted, which tells a deleted row from one that is
    // merely out of the layout.
    QPointer<ProgressWidget> keptRow = rows().at(0);
    QPointer<ProgressWidget> goneRow = rows().at(1);
    kept->setProgress(10);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog()));

    kept.reset();
    gone.reset(); // removed while the dialog shows it
    flushDeletes();
    EXPECT_TRUE(goneRow.isNull());
    EXPECT_FALSE(keptRow.isNull());
    EXPECT_EQ(rows(), QList<ProgressWidget *>({keptRow.data()}));
    // The kept task's record stays listed although the task object is gone.
    EXPECT_EQ(manager->tasksCount(), 1);
    EXPECT_EQ(keptRow->progressBar()->value(), 10);
    EXPECT_TRUE(dialog()->isVisible());
    // The kept row must also survive a later pass, not just the one that removed its neighbour.
    pass();
    EXPECT_FALSE(keptRow.isNull());
}

TEST_F(ProgressDialogTest, LastTaskGoneHidesTheDialog)
{
    auto task = std::make_unique<ProgressTask>(QStringLiteral("Only"), 10);
    // Both objects stand for one task, which finishes only when the last of them is destroyed.
    auto copy = std::make_unique<ProgressTask>(*task);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog()));
    task.reset();
    EXPECT_TRUE(dialog()->isVisible()) << "a copy still reports";
    copy.reset();
    // Hiding does not wait for the deferred deletion of the row, which comes with flushDeletes().
    EXPECT_FALSE(dialog()->isVisible());
    flushDeletes();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(manager->tasksCount(), 0);
    // A pass with no tasks left must run through as well.
    pass();
}

TEST_F(ProgressDialogTest, ClosingTheWindowCancelsEveryTaskWithARow)
{
    RecordingTask cancellable(QStringLiteral("Cancellable"), 10, ProgressTask::kUserCanCancel);
    // Has no cancel button, yet closing the window cancels it too.
    RecordingTask plain(QStringLiteral("Plain"), 10);
    RecordingTask waiting(QStringLiteral("Waiting"), 10, ProgressTask::kDelayedPopup);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog()));
    dialog()->close();
    EXPECT_TRUE(cancellable.isCancelled());
    EXPECT_TRUE(plain.isCancelled());
    EXPECT_FALSE(waiting.isCancelled()) << "no row yet";
    EXPECT_EQ(cancellable.cancelled, 1);
    EXPECT_EQ(plain.cancelled, 1);
    // A cancelled row keeps its button but disables it, so a second click does nothing.
    EXPECT_FALSE(rows().first()->cancelButton()->isEnabled());
}

TEST_F(ProgressDialogTest, CancellingAParentCancelsItsChildrenAtTheNextPass)
{
    RecordingTask parent(QStringLiteral("Batch render"), 3, ProgressTask::kUserCanCancel | ProgressTask::kShowTimeToGo);
    RecordingTask child(QStringLiteral("Look 1"), 100, ProgressTask::kShowTimeToGo, &parent);
    // Child of a child: one pass has to carry the cancellation down two levels. The declaration
    // order also makes children end before their parents.
    RecordingTask grandchild(QStringLiteral("Pass 1"), 100, 0, &child);
    ASSERT_EQ(rows().size(), 3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog()));
    CoreUITest::saveScreenshot(dialog(), QStringLiteral("ProgressDialogTree"));

    // The click marks the parent alone; its descendants follow in the pass below.
    QTest::mouseClick(rows().at(0)->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(parent.cancelled, 1);
    EXPECT_TRUE(parent.isCancelled());
    EXPECT_FALSE(child.isCancelled());
    pass();
    EXPECT_TRUE(child.isCancelled());
    EXPECT_TRUE(grandchild.isCancelled());
    EXPECT_EQ(child.cancelled, 0) << "only the row's button calls back";
    EXPECT_EQ(rows().at(0)->statusText(), QStringLiteral("Cancelling"));
}

TEST_F(ProgressDialogTest, PauseButtonTogglesPausing)
{
    RecordingTask task(QStringLiteral("Uploading"), 10, ProgressTask::kUserCanPause);
    QPushButton *button = rows().first()->pauseButton();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(task.isPaused());
    EXPECT_EQ(task.paused, 1);
    // The comparison is exact: texts set by toggling end in a space, unlike the initial "Pause".
    EXPECT_EQ(button->text(), QStringLiteral("Resume "));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(task.isPaused());
    EXPECT_EQ(task.resumed, 1);
    EXPECT_EQ(button->text(), QStringLiteral("Pause "));
}

TEST_F(ProgressDialogTest, HiddenRowsStillShowTheDialog)
{
    RecordingTask task(QStringLiteral("Quiet"), 10);
    task.hide = true;
    task.setProgress(1);
    ASSERT_EQ(rows().size(), 1);
    // isHidden() reads the row's own state. The row stays in the layout, so it still counts in
    // rows().
    EXPECT_TRUE(rows().first()->isHidden());
    EXPECT_TRUE(dialog()->isVisible());
    task.hide = false;
    task.setProgress(2);
    EXPECT_FALSE(rows().first()->isHidden());
}

TEST_F(ProgressDialogTest, ErrorRowKeepsItsMessageUntilCleared)
{
    struct Case
    {
        const char *name;
        int flags;
    };
    const Case cases[] = {
        {"cancellable task", ProgressTask::kUserCanCancel | ProgressTask::kShowTimeToGo},
        {"task without a cancel button", ProgressTask::kShowTimeToGo},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // A new task per case, held by pointer because the row has to be examined after the task
        // has ended.
        auto task = std::make_unique<ProgressTask>(QStringLiteral("Writing PDF"), 10, row.flags);
        task->setProgress(4);
        task->setErrorState(QStringLiteral("The disk is full."));
        ASSERT_EQ(rows().size(), 1);
        QPointer<ProgressWidget> errorRow = rows().first();
        EXPECT_TRUE(errorRow->isErrorMode());
        // Also holds for the case without kUserCanCancel: an error row gets a button in any case,
        // since it is the way to remove the row.
        ASSERT_NE(errorRow->cancelButton(), nullptr);
        EXPECT_EQ(errorRow->cancelButton()->text(), QStringLiteral("Clear"));
        EXPECT_TRUE(errorRow->cancelButton()->isEnabled());
        EXPECT_EQ(errorRow->statusText(), QString());
        // The update that turned the row into an error row has already taken the pending flag.
        EXPECT_FALSE(record(0)->flags & ProgressTask::kErrorPending);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog()));
        if (row.flags & ProgressTask::kUserCanCancel)
            CoreUITest::saveScreenshot(dialog(), QStringLiteral("ProgressDialogError"));

        task.reset();
        pass();
        ASSERT_FALSE(errorRow.isNull()) << "an error outlives its task";
        EXPECT_TRUE(dialog()->isVisible());

        // Clearing removes the row, while the record stays behind, finished and disabled, so that
        // no later pass shows it again.
        QTest::mouseClick(errorRow->cancelButton(), Qt::LeftButton);
        flushDeletes();
        EXPECT_TRUE(errorRow.isNull());
        EXPECT_TRUE(rows().isEmpty());
        ASSERT_EQ(manager->tasksCount(), 1) << "the record stays listed";
        EXPECT_TRUE(record(0)->finished);
        EXPECT_EQ(record(0)->widget, nullptr);
        EXPECT_TRUE(record(0)->flags & ProgressTask::kDisable);
        EXPECT_FALSE(dialog()->isVisible());
        // Drop the cleared record for the next case.
        QMutexLocker locker(&manager->lock());
        // Removed and deleted under the lock. If it stayed, record(0) would return this finished
        // record in the second case.
        delete manager->tasks().takeFirst();
    }
}

TEST_F(ProgressDialogTest, ReplacedAndDeletedDialogs)
{
    ProgressTask task(QStringLiteral("Long"), 10);
    ASSERT_EQ(rows().size(), 1);
    // Connected after the fixture's own dialog was made, so only the replacement is counted.
    QSignalSpy created(manager.get(), &ProgressManager::windowCreated);
    ASSERT_TRUE(manager->createProgressWidget(nullptr, QStringLiteral("Jobs"), QStringLiteral("Jobs.1")));
    ASSERT_EQ(created.count(), 1);
    EXPECT_EQ(created.at(0).at(0).value<QWidget *>(), dialog());
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("Jobs"));
    EXPECT_EQ(dialog()->objectName(), QStringLiteral("Jobs.1"));
    // Rows are not carried over. The task's record survives the change, and its next report
    // creates a row in the new dialog.
    EXPECT_TRUE(rows().isEmpty());
    task.setProgress(3);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().first()->progressBar()->value(), 3);

    EXPECT_TRUE(manager->deleteProgressWidget());
    // False because there is no dialog left to delete.
    EXPECT_FALSE(manager->deleteProgressWidget());
    EXPECT_EQ(manager->progressWidget(), nullptr);
    EXPECT_FALSE(manager->progressVisible());
    // Reporting without a dialog must still work, and the record must not point to a deleted row.
    task.setProgress(4);
    EXPECT_EQ(record(0)->widget, nullptr);
}

TEST_F(ProgressDialogTest, OnlyTheFirstRestoreOfAProcessCounts)
{
    // The result is ignored on purpose: an earlier test in this process may already have used up
    // the one restore.
    manager->restoreState();
    EXPECT_FALSE(manager->restoreState());
}

namespace {
// Runs in a fresh process: stores a place, pops the dialog up, checks it.
void restoreInFreshProcess()
{
    {
        // Stored before the manager exists, so the place is there when the first task opens the
        // dialog.
        AppSettings settings;
        settings.beginGroup(QStringLiteral("Progress"));
        settings.beginGroup(QStringLiteral("WindowLocations"));
        settings.setValue(QStringLiteral("Progress"), QRect(120, 140, 500, 200));
    }
    DialogProgressManager manager;
    ProgressTask task(QStringLiteral("Restored"), 10);
    QWidget *dialog = manager.progressWidget();
    // The stored rectangle must come back as both position and size: 120, 140 and 500 by 200.
    const bool placed = dialog->isVisible() && dialog->pos() == QPoint(120, 140) && dialog->size() == QSize(500, 200)
                        && !dialog->testAttribute(Qt::WA_Moved);
    // Opening the dialog has to use up the one restore, so this explicit call must report false.
    const bool later = !manager.restoreState();
    // Goes to stderr because the death test matches its pattern against that stream.
    std::fprintf(stderr, "%s %s\n", placed ? "placed" : "misplaced", later ? "once" : "twice");
    std::fflush(stderr);
    // Leaving early skips the environment's tear-down: the settings folder
    // goes here.
    const QString folder = QFileInfo(AppSettings().fileName()).absolutePath();
    // Only a folder below the temporary path is deleted; settings stored anywhere else are left
    // alone.
    if (folder.startsWith(QDir::tempPath() + QLatin1Char('/')))
        QDir(folder).removeRecursively();
    // Ends the process without running destructors or flushing streams, hence the explicit flush
    // above. The code is 0 only if both checks held.
    std::_Exit(placed && later ? 0 : 1);
}
} // namespace

TEST(ProgressDialogDeathTest, FirstPopupTakesTheStoredPlace)
{
    // This style starts the test program afresh for the child and does not just fork it, so no
    // earlier test has used up the restore there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Needs both exit code 0 and the text "placed once", so a failure shows which half went wrong.
    EXPECT_EXIT(restoreInFreshProcess(), ::testing::ExitedWithCode(0), "placed once");
}
