/*
 * Runs jobs one by one on a single worker thread and lets other threads queue, cancel or await
 * them. scheduleJob adds a weak entry to the queue; run takes it out through dequeue as a strong
 * reference, calls doWork unlocked, then stores the result and wakes the waiters. One mutex guards
 * the queue and the cancel flag. It is not recursive and a dying job takes it too, so no last
 * reference may be dropped while it is held.
 */
#include "base/AsyncJobManager.h"

#include "base/Logging.h"
#include "renderer/opengl/ContextProvider.h"

namespace Hueloom {

namespace {

const log4cplus::Logger &logger()
{
    static log4cplus::Logger const instance = log4cplus::Logger::getInstance("AsyncJobManager");
    return instance;
}

QString nameOf(const AsyncJobSP &job)
{
    // The trace lines run before the null checks, so a null job has to work here.
    return job ? job->name() : QString();
}

} // namespace

AsyncJobManager::AsyncJobManager()
{
    setObjectName(QStringLiteral("AsyncJobManager"));
    // Jobs use GL objects shared with the rest of the system; the provider
    // keeps the registration, so the returned pair is not kept here.
    if (OpenGL::ContextProvider *provider = OpenGL::ContextProvider::InstancePtr())
        provider->createContext(this);
    start(QThread::InheritPriority);
}

AsyncJobManager::~AsyncJobManager()
{
    // Set before the wake-up, so that a worker roused by the null entry finds it in the loop
    // condition of run.
    requestInterruption();
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Wakes a worker that waits on an empty queue.
        enqueue(AsyncJobSP());
    }
    // The worker still uses the mutex and the queue, so they must outlive it; a running doWork
    // delays this until it returns.
    wait();
}

bool AsyncJobManager::isCancelRequested()
{
    std::unique_lock<std::mutex> lock(mutex);
    return cancelRequested || isInterruptionRequested();
}

void AsyncJobManager::scheduleJob(const AsyncJobSP &job)
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::AsyncJobManager::scheduleJob( " << nameOf(job) << " )");
    if (!job)
        return;
    std::unique_lock<std::mutex> lock(mutex);
    AsyncJob::Status const status = job->status();
    if (status == AsyncJob::Queued || status == AsyncJob::Running || status == AsyncJob::Finished) {
        LOG4CPLUS_DEBUG(logger(), "Hueloom::AsyncJobManager::scheduleJob( " << job->name()
                                                                            << " ) - already scheduled or finished");
        return;
    }
    LOG4CPLUS_DEBUG(logger(), "Hueloom::AsyncJobManager::scheduleJob( " << job->name() << " ) - scheduled");
    enqueue(job);
}

void AsyncJobManager::unscheduleJob(const AsyncJobSP &job)
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::AsyncJobManager::unscheduleJob( " << nameOf(job) << " )");
    if (!job)
        return;
    std::unique_lock<std::mutex> lock(mutex);
    for (int i = 0; i < queue.size(); ++i) {
        if (queue.at(i).data() == job.data()) {
            queue.removeAt(i);
            LOG4CPLUS_DEBUG(logger(), "Hueloom::AsyncJobManager::unscheduleJob( " << job->name() << " ) - unscheduled");
            // setStatus emits statusChanged with the mutex held, so a directly connected slot must
            // not call back into the manager.
            job->setStatus(AsyncJob::Idle);
            return;
        }
    }
    if (job->status() == AsyncJob::Running) {
        LOG4CPLUS_DEBUG(logger(),
                        "Hueloom::AsyncJobManager::unscheduleJob( " << job->name() << " ) - about to be interrupted");
        // A wake-up alone proves nothing (spurious wake-ups): wait until the
        // job has really left the running state.
        do {
            // Set again on each pass: run clears the flag after a job, and this job may have been
            // rescheduled and started again before this thread got the mutex back.
            cancelRequested = true;
            jobFinished.wait(lock);
        } while (job->status() == AsyncJob::Running);
        LOG4CPLUS_DEBUG(logger(), "Hueloom::AsyncJobManager::unscheduleJob( " << job->name() << " ) - interrupted");
    }
}

// Must not be called from doWork for a queued job: that would block the only thread able to run
// it.
void AsyncJobManager::waitForJobFinished(const AsyncJobSP &job)
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::AsyncJobManager::waitForJobFinished( " << nameOf(job) << " )");
    if (!job)
        return;
    std::unique_lock<std::mutex> lock(mutex);
    AsyncJob::Status status = job->status();
    if (status == AsyncJob::Queued) {
        LOG4CPLUS_DEBUG(logger(),
                        "Hueloom::AsyncJobManager::waitForJobFinished( " << job->name() << " ) - moved to front");
        moveQueuedToFront(job);
    }
    while (status == AsyncJob::Queued || status == AsyncJob::Running) {
        LOG4CPLUS_DEBUG(logger(),
                        "Hueloom::AsyncJobManager::waitForJobFinished( " << job->name() << " ) - waiting for finished");
        jobFinished.wait(lock);
        status = job->status();
    }
    LOG4CPLUS_DEBUG(logger(), "Hueloom::AsyncJobManager::waitForJobFinished( "
                                  << job->name() << " ) - finished with status: " << static_cast<int>(status));
}

void AsyncJobManager::run()
{
    LOG4CPLUS_TRACE(logger(), "Hueloom::AsyncJobManager::run");
    while (!isInterruptionRequested()) {
        std::unique_lock<std::mutex> lock(mutex);
        AsyncJobSP job = dequeue(lock);
        if (!job)
            continue;
        // job is declared after lock and so is destroyed first; without the unlock its destructor
        // could wait in forgetJob for a mutex this thread holds.
        if (isInterruptionRequested()) {
            // Shut-down began while we waited: queued jobs are not started.
            lock.unlock();
            break;
        }
        job->setStatus(AsyncJob::Running);
        lock.unlock();

        const bool done = job->doWork();

        lock.lock();
        // The return value decides, not the cancel flag: a job that completes despite a cancel
        // becomes Finished.
        job->setStatus(done ? AsyncJob::Finished : AsyncJob::Interrupted);
        if (done)
            LOG4CPLUS_DEBUG(logger(), "Hueloom::AsyncJobManager::run( " << job->name() << " ) - finished");
        else
            LOG4CPLUS_DEBUG(logger(), "Hueloom::AsyncJobManager::run( " << job->name() << " ) - interrupted");
        // Cleared under the same lock, or the next job would see a cancel meant for this one.
        cancelRequested = false;
        jobFinished.notify_all();
        lock.unlock();
        // Outside the lock: a job destroyed here takes the mutex to leave the queue.
        job.reset();
    }
}

void AsyncJobManager::forgetJob(AsyncJob *job)
{
    std::unique_lock<std::mutex> lock(mutex);
    // ~AsyncJob runs before ~QObject clears the QPointer, so the address still matches. Going
    // backwards keeps the remaining indexes valid after a removal.
    for (int i = queue.size() - 1; i >= 0; --i) {
        if (queue.at(i).data() == job)
            queue.removeAt(i);
    }
}

void AsyncJobManager::enqueue(const AsyncJobSP &job)
{
    QPointer<AsyncJob> weak(job.data());
    for (const auto &entry : qAsConst(queue)) {
        if (entry.data() == job.data())
            return;
    }
    queue.append(weak);
    if (job)
        job->setStatus(AsyncJob::Queued);
    jobQueued.notify_one();
}

AsyncJobSP AsyncJobManager::dequeue(std::unique_lock<std::mutex> &lock)
{
    while (queue.isEmpty())
        jobQueued.wait(lock);
    const QPointer<AsyncJob> head = queue.takeFirst();
    AsyncJob *const job = head.data();
    // Null is the shut-down entry. Otherwise the pointer is still valid: a dying job must get the
    // mutex held here, in forgetJob, before its memory goes.
    if (!job || !job->retainIfAlive())
        return AsyncJobSP();
    AsyncJobSP result(job);
    job->decReferences(); // the reference of retainIfAlive; result keeps its own
    return result;
}

void AsyncJobManager::moveQueuedToFront(const AsyncJobSP &job)
{
    if (queue.isEmpty() || queue.first().data() == job.data())
        return;
    for (int i = 1; i < queue.size(); ++i) {
        if (queue.at(i).data() == job.data()) {
            // With A, B, C queued, waiting for C gives C, A, B.
            queue.move(i, 0);
            return;
        }
    }
}

} // namespace Hueloom
