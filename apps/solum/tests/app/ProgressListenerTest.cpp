/*
 * Checks a progress listener against a live progress manager: the percentages its task shows, the
 * flags it carries, and what its event pump may run while the caller is still on the stack. The
 * fixture owns the manager, so it exists before any listener is made. Results are read from the
 * task and from the manager's own record of it, which must agree. The pump tests queue timers, a
 * deferred delete or a socket read before a report, then look at which of them ran during it and
 * which waited.
 */
#include "AppTestSupport.h"

#include "ui/application/ProgressListener.h"

#include <DialogProgressManager.h>
#include <ProgressManager.h>
#include <ProgressTask.h>

#include <gtest/gtest.h>

#include <QMutexLocker>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPointer>
#include <QSocketNotifier>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <vector>

using Hueloom::UI::ProgressListener;
using Oberline::UI::ProgressTask;

namespace {

// The program's progress manager, so the tasks are listed as they are shown.
class ProgressListenerTest : public ::testing::Test
{
protected:
    Oberline::UI::DialogProgressManager manager;
};

// Compares task pointers under the manager's lock and gives null for a task that is not listed.
// The lock is released on return, so the record is used only while its listener lives.
Oberline::UI::TaskPrivate *recordOf(const ProgressTask *task)
{
    Oberline::UI::ProgressManager *manager = Oberline::UI::ProgressManager::instance();
    QMutexLocker locker(&manager->lock());
    for (Oberline::UI::TaskPrivate *record : manager->tasks())
        if (record->task.load() == task)
            return record;
    return nullptr;
}

// The value for an unlisted task, -1, has all bits set when read as a mask, so it is the checks
// for a cleared flag that notice a missing record.
int flagsOf(const ProgressTask *task)
{
    Oberline::UI::TaskPrivate *record = recordOf(task);
    return record ? record->flags.load() : -1;
}

// The percentages the task shows after each call.
struct Step
{
    enum Kind
    {
        Maximum,
        Advance,
        Progress
    } kind;
    int a;
    int b;
    int shown; // -1: not checked (setMaximum does not report)
};

struct Case
{
    const char *name;
    std::vector<Step> steps;
};

} // namespace

TEST_F(ProgressListenerTest, ReportsPercentagesOfTheAnnouncedSteps)
{
    // The expected values fit a counter that starts at 1 and is shown before it moves. With a
    // maximum of 3, advance(0) shows 1/3 = 33 and stays, so advance(1) shows 33 again.
    // setProgress(5, 1) of 10 shows 50 and leaves 6, which the next advance shows as 60. Without a
    // maximum the steps count as whole hundreds and are not capped at 100.
    const std::vector<Case> cases = {
        {"four steps",
         {{Step::Maximum, 4, 0, -1},
          {Step::Advance, 1, 0, 25},
          {Step::Advance, 1, 0, 50},
          {Step::Advance, 1, 0, 75},
          {Step::Advance, 1, 0, 100}}},
        {"advance 0 repeats", {{Step::Maximum, 3, 0, -1}, {Step::Advance, 0, 0, 33}, {Step::Advance, 1, 0, 33}}},
        {"setProgress moves the counter",
         {{Step::Maximum, 10, 0, -1}, {Step::Progress, 5, 1, 50}, {Step::Advance, 1, 0, 60}}},
        {"no maximum", {{Step::Advance, 1, 0, 100}, {Step::Advance, 1, 0, 200}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgressListener listener(QStringLiteral("Loading"), QStringLiteral("file"));
        ProgressTask *task = listener.progressTask();
        ASSERT_NE(task, nullptr);
        Oberline::UI::TaskPrivate *record = recordOf(task);
        ASSERT_NE(record, nullptr) << "the task is listed by the progress manager";
        EXPECT_EQ(record->maximum.load(), 100);
        EXPECT_EQ(record->name, QStringLiteral("Loading"));
        EXPECT_EQ(task->progress(), 0);
        for (const Step &step : c.steps) {
            switch (step.kind) {
            case Step::Maximum:
                listener.setMaximum(step.a);
                break;
            case Step::Advance:
                listener.advance(step.a);
                break;
            case Step::Progress:
                listener.setProgress(step.a, step.b);
                break;
            }
            if (step.shown >= 0) {
                EXPECT_EQ(task->progress(), step.shown);
                EXPECT_EQ(record->progress.load(), step.shown);
            }
        }
    }
}


TEST_F(ProgressListenerTest, FlagsFollowModalAndCancellable)
{
    ProgressListener listener(QStringLiteral("Saving"), QString());
    ProgressTask *task = listener.progressTask();
    EXPECT_EQ(flagsOf(task) & (ProgressTask::kUserCanCancel | ProgressTask::kShowTimeToGo),
              ProgressTask::kUserCanCancel | ProgressTask::kShowTimeToGo);
    listener.setModal(true);
    EXPECT_TRUE(flagsOf(task) & ProgressTask::kModal);
    listener.setModal(false);
    EXPECT_FALSE(flagsOf(task) & ProgressTask::kModal);
    listener.setCancellable(false);
    EXPECT_FALSE(flagsOf(task) & ProgressTask::kUserCanCancel);
    EXPECT_FALSE(listener.isCancelled());
    // Set straight on the task, after the user's right to cancel was taken away: the listener
    // reports the task's state, whatever the flag says.
    task->setCancelled(true);
    EXPECT_TRUE(listener.isCancelled());
    EXPECT_FALSE(Hueloom::IProgressListener::CheckAndProgress(&listener, 1));
}

TEST_F(ProgressListenerTest, TheFactoryMakesAListener)
{
    std::unique_ptr<Hueloom::IProgressListener> listener(
        Hueloom::UI::createProgressListener(QStringLiteral("Loading textures"), QStringLiteral("project")));
    ASSERT_NE(dynamic_cast<ProgressListener *>(listener.get()), nullptr);
}

namespace {
struct GLPair
{
    // Declared before the contexts, so it is destroyed after them: both contexts are made current
    // on this one surface.
    QOffscreenSurface surface;
    QOpenGLContext first;
    QOpenGLContext second;
    bool create()
    {
        surface.create();
        return first.create() && second.create();
    }
};
} // namespace

TEST_F(ProgressListenerTest, ThePumpPutsBackTheCurrentContext)
{
    GLPair gl;
    if (!gl.create())
        GTEST_SKIP() << "no GL context";

    // An event handler makes another context current during the pump.
    ASSERT_TRUE(gl.first.makeCurrent(&gl.surface));
    QTimer::singleShot(0, [&] { gl.second.makeCurrent(&gl.surface); });
    ProgressListener::processEvents();
    EXPECT_EQ(QOpenGLContext::currentContext(), &gl.first);
    EXPECT_EQ(gl.first.surface(), &gl.surface);

    // With none current before, the new one is only released.
    gl.first.doneCurrent();
    QTimer::singleShot(0, [&] { gl.second.makeCurrent(&gl.surface); });
    ProgressListener::processEvents();
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

TEST_F(ProgressListenerTest, AWorkerThreadPumpsNothing)
{
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    ProgressListener listener(QStringLiteral("Exporting"), QString());
    // Clears whatever happened while the listener was constructed. Only the timer queued on the
    // next line counts, and it is still pending when the worker reports.
    fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    listener.setMaximum(2);
    QThread *worker = QThread::create([&] { listener.advance(1); });
    worker->start();
    // Blocks this thread without running its event loop, so the pending timer could fire only if
    // the worker's report pumped this thread's events.
    worker->wait();
    delete worker;
    EXPECT_EQ(listener.progressTask()->progress(), 50);
    EXPECT_FALSE(fired);
    listener.advance(1);
    EXPECT_TRUE(fired);
    EXPECT_EQ(listener.progressTask()->progress(), 100);
}

// A handler (as a QML one that opens a project) reports progress; what the
// pump gets meanwhile asks to delete the handler's object, to run an action
// after it and to read a socket. Each waits until the handler has returned,
// also past a second report from the same handler.
TEST_F(ProgressListenerTest, WhatThePumpIsAskedForWaitsUntilTheCallerHasReturned)
{
    int sockets[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    QSocketNotifier notifier(sockets[0], QSocketNotifier::Read);
    bool socketRead = false;
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char byte = 0;
        socketRead = ::read(sockets[0], &byte, 1) == 1;
    });

    auto *caller = new QObject;
    QPointer<QObject> callerAlive(caller);
    bool actionRan = false;
    bool handlerReturned = false;
    // The defaults are the failing values: if the handler ends before taking a snapshot, the
    // checks after the wait do not pass by accident.
    struct Seen
    {
        bool callerAlive = false;
        bool actionRan = true;
        bool socketRead = true;
    } afterFirst, afterSecond;
    QTimer::singleShot(0, caller, [&] {
        ProgressListener listener(QStringLiteral("Loading"), QStringLiteral("project"));
        listener.setMaximum(2);
        // Queued inside the handler, so it is the pump of the first advance that runs it. Both
        // requests are then made while the handler is still on the stack, and the second advance
        // pumps with them already pending.
        QTimer::singleShot(0, [&] {
            caller->deleteLater();
            ProgressListener::whenOutside([&] { actionRan = true; });
        });
        ASSERT_EQ(::write(sockets[1], "x", 1), 1);
        listener.advance(1);
        afterFirst = {!callerAlive.isNull(), actionRan, socketRead};
        listener.advance(1);
        afterSecond = {!callerAlive.isNull(), actionRan, socketRead};
        handlerReturned = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return handlerReturned && !callerAlive && actionRan && socketRead; }));
    for (const Seen &seen : {afterFirst, afterSecond}) {
        EXPECT_TRUE(seen.callerAlive);
        EXPECT_FALSE(seen.actionRan);
        EXPECT_FALSE(seen.socketRead);
    }
    EXPECT_FALSE(ProgressListener::isPumping());
    ::close(sockets[0]);
    ::close(sockets[1]);
}
