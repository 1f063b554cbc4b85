#pragma once

#include "base/AsyncJob.h"
#include "model/base/Singleton.h"

#include "NonCopyable.h"

#include <QList>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace Hueloom {

// The one worker thread that runs queued jobs, one at a time, in queue order.
class AsyncJobManager : public QThread, public Singleton<AsyncJobManager>, public Oberline::Base::NonCopyable
{
public:
    AsyncJobManager();
    ~AsyncJobManager() override;

    void scheduleJob(const AsyncJobSP &job);
    void unscheduleJob(const AsyncJobSP &job);
    void waitForJobFinished(const AsyncJobSP &job);
    bool isCancelRequested();

protected:
    void run() override;

private:
    friend class AsyncJob;

    // Called by a dying job: its queue entries go with it.
    void forgetJob(AsyncJob *job);

    void enqueue(const AsyncJobSP &job);
    AsyncJobSP dequeue(std::unique_lock<std::mutex> &lock);
    void moveQueuedToFront(const AsyncJobSP &job);

    // Weak: the queue holds no reference to its jobs.
    QList<QPointer<AsyncJob>> queue;
    // Standard primitives rather than Qt's, so that the thread checker sees
    // every hand-over between the worker and its callers.
    std::mutex mutex;
    std::condition_variable jobFinished;
    std::condition_variable jobQueued;
    bool cancelRequested = false;
};

} // namespace Hueloom
