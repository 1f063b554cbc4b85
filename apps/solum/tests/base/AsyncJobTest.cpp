/*
 * Checks how AsyncJobManager queues, runs, cancels and drops jobs on its worker. A test job
 * records its start in a shared journal and each status change in its own list, and gates let a
 * test hold the worker at a known point. Tests mostly park the worker on a blocker, arrange the
 * queue behind it, open the gate, wait, and then compare journal, statuses and log lines. Job
 * settings have to be made before scheduling, since the worker reads them without a lock.
 */
#include "base/AsyncJob.h"
#include "base/AsyncJobManager.h"

#include "LogRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Hueloom::AsyncJob;
using Hueloom::AsyncJobManager;
using Hueloom::AsyncJobSP;
using namespace std::chrono_literals;

namespace {

// A one-way gate that jobs can wait behind.
class Gate
{
public:
    // The flag changes under the mutex so that a waiter cannot miss it between testing it and
    // going to sleep. Nothing sets it back, so a later wait() returns at once.
    void open()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            opened = true;
        }
        changed.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return opened; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool opened = false;
};

// What the jobs of one test saw, in the order the worker saw it.
struct Journal
{
    std::mutex mutex;
    std::vector<std::string> runs;
    // Jobs inside doWork right now, and the highest number ever seen there; a peak of 1 shows that
    // no two jobs overlapped.
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};

    void add(const std::string &name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        runs.push_back(name);
    }
    std::vector<std::string> snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return runs;
    }
};

// A job whose course the test sets through gate, succeed and waitForCancel. It keeps a reference
// to the journal, which must outlive it.
class TestJob : public AsyncJob
{
public:
    TestJob(const QString &name, Journal &journal)
        : AsyncJob(name)
        , journal(journal)
    {
        // The direct connection runs the lambda inside the emitting thread, so status() is read at
        // the moment of the change. A queued delivery would need an event loop, and no test here
        // runs one.
        connect(
            this, &AsyncJob::statusChanged, this,
            [this](AsyncJob *job) {
                EXPECT_EQ(job, this);
                std::lock_guard<std::mutex> lock(statusMutex);
                statuses.push_back(job->status());
            },
            Qt::DirectConnection);
    }

    bool doWork() override
    {
        const int now = ++journal.running;
        int seen = journal.maxRunning;
        // Raises the maximum without a lock. A failed exchange reloads seen: with now 2 and seen
        // 1, if another thread has just stored 2, seen becomes 2 and the loop ends.
        while (now > seen && !journal.maxRunning.compare_exchange_weak(seen, now)) { }
        journal.add(name().toStdString());
        // Stored before started opens, so a test that has waited on started can read it.
        cancelSeenAtStart = AsyncJobManager::Instance().isCancelRequested();
        started.open();
        if (gate)
            gate->wait();
        bool result = succeed;
        if (waitForCancel) {
            while (!AsyncJobManager::Instance().isCancelRequested())
                std::this_thread::sleep_for(1ms);
            // The pause leaves time for an unscheduleJob that does not wait to return early, which
            // the test would notice because returned is still false.
            std::this_thread::sleep_for(30ms); // unscheduleJob must still be waiting
            result = false;
        }
        --journal.running;
        returned = true;
        return result;
    }

    std::vector<AsyncJob::Status> seenStatuses()
    {
        std::lock_guard<std::mutex> lock(statusMutex);
        return statuses;
    }

    Journal &journal;
    Gate *gate = nullptr;
    // Stays open after the first run, so it cannot signal the start of a second one.
    Gate started;
    bool succeed = true;
    bool waitForCancel = false;
    std::atomic<bool> cancelSeenAtStart{false};
    std::atomic<bool> returned{false};

private:
    std::mutex statusMutex;
    std::vector<AsyncJob::Status> statuses;
};

using TestJobSP = Hueloom::ObjectPointer<TestJob>;

class AsyncJobManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A manager left over from an earlier test fails here, and the test body is then skipped.
        ASSERT_EQ(AsyncJobManager::InstancePtr(), nullptr);
        AsyncJobManager::CreateSingleton();
    }
    // After the shutdown test this is a second call, made when no instance is left. It runs before
    // journal and log are destroyed.
    void TearDown() override { AsyncJobManager::DestroySingleton(); }

    TestJobSP makeJob(const char *name) { return TestJobSP(new TestJob(name, journal)); }

    // A job that holds the worker until the gate opens; it is running on return.
    TestJobSP startBlocker(Gate &gate)
    {
        TestJobSP blocker = makeJob("blocker");
        blocker->gate = &gate;
        blocker->scheduleJob();
        // Without this wait the blocker might still be queued, and jobs scheduled next would not
        // be certain to stay behind a busy worker.
        blocker->started.wait();
        return blocker;
    }

    Journal journal;
    HueloomTest::LogRecorder log{"AsyncJobManager"};
};

using Statuses = std::vector<AsyncJob::Status>;

} // namespace

TEST_F(AsyncJobManagerTest, RunsJobsOneAtATimeInQueueOrderReportingEveryState)
{
    Gate gate;
    TestJobSP first = makeJob("first");
    first->gate = &gate;
    TestJobSP second = makeJob("second");
    TestJobSP third = makeJob("third");
    // Returning false from doWork is enough to end as Interrupted; no cancel request is involved.
    third->succeed = false;

    first->scheduleJob();
    first->started.wait();
    EXPECT_EQ(first->status(), AsyncJob::Running);
    second->scheduleJob();
    third->scheduleJob();
    EXPECT_EQ(second->status(), AsyncJob::Queued);
    EXPECT_EQ(third->status(), AsyncJob::Queued);
    gate.open();
    // Waited for in queue order, since waiting for a queued job can move it to the front: third
    // first could overtake second.
    second->waitForJobFinished();
    third->waitForJobFinished();

    EXPECT_EQ(journal.snapshot(), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(journal.maxRunning.load(), 1);
    EXPECT_EQ(first->seenStatuses(), (Statuses{AsyncJob::Queued, AsyncJob::Running, AsyncJob::Finished}));
    EXPECT_EQ(second->seenStatuses(), (Statuses{AsyncJob::Queued, AsyncJob::Running, AsyncJob::Finished}));
    EXPECT_EQ(third->seenStatuses(), (Statuses{AsyncJob::Queued, AsyncJob::Running, AsyncJob::Interrupted}));
    EXPECT_EQ(log.count("Hueloom::AsyncJobManager::run( first ) - finished"), 1);
    EXPECT_EQ(log.count("Hueloom::AsyncJobManager::run( third ) - interrupted"), 1);
    // The log gives the status as a number: 4 goes with Interrupted here, as 0 goes with Idle in
    // the unscheduling test.
    EXPECT_EQ(log.count("Hueloom::AsyncJobManager::waitForJobFinished( third ) - finished with status: 4"), 1);
}

TEST_F(AsyncJobManagerTest, RescheduleIsRefusedUnlessTheJobWasInterrupted)
{
    Gate gate;
    TestJobSP blocker = startBlocker(gate);
    TestJobSP job = makeJob("job");

    job->scheduleJob();
    job->scheduleJob(); // still queued: one entry only
    blocker->scheduleJob(); // running
    EXPECT_EQ(log.count("Hueloom::AsyncJobManager::scheduleJob( job ) - scheduled"), 1);
    EXPECT_EQ(log.count("Hueloom::AsyncJobManager::scheduleJob( job ) - already scheduled or finished"), 1);
    EXPECT_EQ(log.count("Hueloom::AsyncJobManager::scheduleJob( blocker ) - already scheduled or finished"), 1);
    // Holds only if count compares whole lines: as a prefix this text would also match the
    // "scheduled" and "already scheduled" lines and give 4.
    EXPECT_EQ(log.count("Hueloom::AsyncJobManager::scheduleJob( job )"), 2); // the entry trace lines
    gate.open();
    job->waitForJobFinished();

    job->scheduleJob(); // finished: never runs again
    job->waitForJobFinished();
    // One refusal came while the job was queued, the second after it had finished.
    EXPECT_EQ(log.count("Hueloom::AsyncJobManager::scheduleJob( job ) - already scheduled or finished"), 2);
    EXPECT_EQ(journal.snapshot(), (std::vector<std::string>{"blocker", "job"}));
    EXPECT_EQ(job->status(), AsyncJob::Finished);

    TestJobSP failing = makeJob("failing");
    failing->succeed = false;
    failing->scheduleJob();
    failing->waitForJobFinished();
    EXPECT_EQ(failing->status(), AsyncJob::Interrupted);
    // Safe to change now because the job has ended and is not queued, so the worker is not reading
    // it.
    failing->succeed = true;
    failing->scheduleJob(); // interrupted jobs may run again
    failing->waitForJobFinished();
    EXPECT_EQ(failing->status(), AsyncJob::Finished);
    EXPECT_EQ(journal.snapshot(), (std::vector<std::string>{"blocker", "job", "failing", "failing"}));

    // A null job is absorbed.
    AsyncJobManager::Instance().scheduleJob(AsyncJobSP());
    // No expectation follows these calls; the test needs them to return without crashing or
    // blocking.
    AsyncJobManager::Instance().unscheduleJob(AsyncJobSP());
    AsyncJobManager::Instance().waitForJobFinished(AsyncJobSP());
}

TEST_F(AsyncJobManagerTest, UnschedulingAQueuedJobReturnsItToIdle)
{
    Gate gate;
    TestJobSP blocker = startBlocker(gate);
    TestJobSP job = makeJob("job");
    job->scheduleJob();

    // The blocker holds the worker, so the job cannot start before it is taken out of the queue.
    job->unscheduleJob();
    EXPECT_EQ(job->status(), AsyncJob::Idle);
    EXPECT_EQ(job->seenStatuses(), (Statuses{AsyncJob::Queued, AsyncJob::Idle}));
    EXPECT_EQ(log.count("Hueloom::AsyncJobManager::unscheduleJob( job ) - unscheduled"), 1);

    job->waitForJobFinished(); // returns at once although the blocker still runs
    EXPECT_EQ(log.count("Hueloom::AsyncJobManager::waitForJobFinished( job ) - finished with status: 0"), 1);
    EXPECT_EQ(blocker->status(), AsyncJob::Running);

    job->unscheduleJob(); // neither queued nor running: nothing happens
    // Still just Queued and Idle: the second call announced no further change.
    EXPECT_EQ(job->seenStatuses().size(), 2u);
    gate.open();
    blocker->waitForJobFinished();
    EXPECT_EQ(journal.snapshot(), (std::vector<std::string>{"blocker"}));
}

TEST_F(AsyncJobManagerTest, WaitingForAQueuedJobServesItNext)
{
    Gate gate;
    TestJobSP blocker = startBlocker(gate);
    TestJobSP a = makeJob("a");
    TestJobSP b = makeJob("b");
    TestJobSP c = makeJob("c");
    a->scheduleJob();
    b->scheduleJob();
    c->scheduleJob();

    // A second thread has to open the gate, because this one blocks in waitForJobFinished while
    // the blocker holds the worker. If the log line never comes, the gate still opens after 10
    // seconds, so the test fails instead of hanging.
    std::thread opener([&] {
        // Open only once the waiter is really waiting, so the move comes first.
        EXPECT_TRUE(log.waitFor("Hueloom::AsyncJobManager::waitForJobFinished( c ) - waiting for finished", 10s));
        gate.open();
    });
    c->waitForJobFinished();
    opener.join();
    EXPECT_EQ(c->status(), AsyncJob::Finished);
    // The queue a, b, c becomes c, a, b.
    EXPECT_EQ(log.count("Hueloom::AsyncJobManager::waitForJobFinished( c ) - moved to front"), 1);

    // Waiting on b first could move it ahead of a before the worker takes a.
    a->waitForJobFinished();
    b->waitForJobFinished();
    EXPECT_EQ(journal.snapshot(), (std::vector<std::string>{"blocker", "c", "a", "b"}));
}

TEST_F(AsyncJobManagerTest, UnschedulingTheRunningJobCancelsAndWaitsForIt)
{
    TestJobSP job = makeJob("long");
    job->waitForCancel = true;
    TestJobSP next = makeJob("next");
    job->scheduleJob();
    job->started.wait();
    EXPECT_FALSE(job->cancelSeenAtStart.load());
    // Queued before the cancel, so it starts right after the cancelled job, when a request left
    // standing would show in cancelSeenAtStart.
    next->scheduleJob();

    job->unscheduleJob();
    // True only if unscheduleJob stayed blocked through the job's final 30 ms pause.
    EXPECT_TRUE(job->returned.load());
    EXPECT_EQ(job->status(), AsyncJob::Interrupted);
    EXPECT_EQ(log.count("Hueloom::AsyncJobManager::unscheduleJob( long ) - about to be interrupted"), 1);
    EXPECT_EQ(log.count("Hueloom::AsyncJobManager::unscheduleJob( long ) - interrupted"), 1);

    // The request belonged to that job only.
    next->waitForJobFinished();
    EXPECT_FALSE(next->cancelSeenAtStart.load());
    EXPECT_EQ(next->status(), AsyncJob::Finished);
}

TEST_F(AsyncJobManagerTest, AJobDroppedWhileQueuedIsSkipped)
{
    Gate gate;
    TestJobSP blocker = startBlocker(gate);
    TestJobSP dropped = makeJob("dropped");
    TestJobSP kept = makeJob("kept");
    dropped->scheduleJob();
    kept->scheduleJob();
    dropped.reset(); // the queue holds no reference: the job dies here
    gate.open();
    // The dropped job stood ahead of this one, so once kept has finished, its turn has passed.
    kept->waitForJobFinished();
    EXPECT_EQ(journal.snapshot(), (std::vector<std::string>{"blocker", "kept"}));
}

TEST_F(AsyncJobManagerTest, ShutDownCancelsTheRunningJobAndStartsNoOther)
{
    TestJobSP job = makeJob("long");
    job->waitForCancel = true;
    TestJobSP queued = makeJob("queued");
    job->scheduleJob();
    job->started.wait();
    queued->scheduleJob();

    // The running job leaves its loop only on a cancel request, which it polls through Instance(),
    // so the instance must stay reachable until doWork returns.
    AsyncJobManager::DestroySingleton();
    EXPECT_EQ(AsyncJobManager::InstancePtr(), nullptr);
    EXPECT_TRUE(job->returned.load());
    EXPECT_EQ(job->status(), AsyncJob::Interrupted);
    // Shutting down leaves a waiting job's status as it was; it is not set back to Idle.
    EXPECT_EQ(queued->status(), AsyncJob::Queued);
    EXPECT_EQ(journal.snapshot(), (std::vector<std::string>{"long"}));
}

TEST_F(AsyncJobManagerTest, ManyThreadsScheduleAndWaitConcurrently)
{
    std::vector<TestJobSP> jobs;
    for (int i = 0; i < 40; ++i)
        jobs.push_back(makeJob(qPrintable(QString("job%1").arg(i))));
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([&jobs, t] {
            // Each thread takes every fourth job, thread 1 for instance 1, 5, 9 up to 37, so no
            // job is shared between callers. The vector is filled before the threads start and
            // only read afterwards.
            for (int i = t; i < 40; i += 4) {
                TestJobSP job = jobs[i];
                job->scheduleJob();
                // The repeat races with the worker: the job may be queued, running or finished by
                // now, and must not run twice at once in any case.
                job->scheduleJob();
                if (i % 3 == 0)
                    job->unscheduleJob();
                else
                    job->waitForJobFinished();
            }
        });
    }
    for (auto &caller : callers)
        caller.join();
    // Jobs that were unscheduled into Idle return at once here; the wait settles the rest before
    // their statuses are read.
    for (const auto &job : jobs)
        job->waitForJobFinished();
    EXPECT_EQ(journal.maxRunning.load(), 1);
    for (int i = 0; i < 40; ++i) {
        AsyncJob::Status const status = jobs[i]->status();
        // The outcome depends on when unscheduleJob came: before the worker took the job, during
        // its run or after its end.
        if (i % 3 == 0)
            EXPECT_TRUE(status == AsyncJob::Idle || status == AsyncJob::Finished || status == AsyncJob::Interrupted)
                << i << " " << status;
        else
            EXPECT_EQ(status, AsyncJob::Finished) << i;
    }
}
