#pragma once

#include "model/base/ObjectPointer.h"
#include "model/base/RefCountedObject.h"

#include <QString>

#include <mutex>

namespace Hueloom {

class AsyncJobManager;

// A unit of work run on the job worker thread. Subclasses implement doWork
// and poll AsyncJobManager::isCancelRequested() during long work.
class AsyncJob : public RefCountedObject
{
    Q_OBJECT

public:
    enum Status : qint32
    {
        Idle = 0,
        Queued = 1,
        Running = 2,
        Finished = 3,
        Interrupted = 4
    };

    explicit AsyncJob(const QString &name);
    ~AsyncJob() override;

    QString name() const;
    Status status() const;
    void setStatus(Status status);

    // Shortcuts to the manager singleton, which must exist.
    void scheduleJob();
    void unscheduleJob();
    void waitForJobFinished();

    // Runs on the worker thread without the manager's lock; true when the
    // work was completed.
    virtual bool doWork() = 0;

signals:
    void statusChanged(Hueloom::AsyncJob *job);

private:
    friend class AsyncJobManager;

    // Lets the manager promote its weak queue entry without reviving a job
    // whose last reference is being dropped on another thread.
    bool retainIfAlive() { return tryIncReferences(); }

    // A standard mutex, so that the thread checker sees every hand-over.
    mutable std::mutex mutex;
    const QString jobName;
    Status jobStatus = Idle;
};

using AsyncJobSP = ObjectPointer<AsyncJob>;

} // namespace Hueloom
