#include "base/AsyncJob.h"

#include "base/AsyncJobManager.h"

namespace Hueloom {

AsyncJob::AsyncJob(const QString &name)
    : jobName(name)
{
}

AsyncJob::~AsyncJob()
{
    // A queued job that dies leaves the queue, so the worker never reaches
    // an entry whose object is being freed.
    if (AsyncJobManager *manager = AsyncJobManager::InstancePtr())
        manager->forgetJob(this);
}

QString AsyncJob::name() const
{
    return jobName;
}

AsyncJob::Status AsyncJob::status() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return jobStatus;
}

void AsyncJob::setStatus(Status status)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (jobStatus == status)
            return;
        jobStatus = status;
    }
    emit statusChanged(this);
}

void AsyncJob::scheduleJob()
{
    const AsyncJobSP self(this);
    AsyncJobManager::Instance().scheduleJob(self);
}

void AsyncJob::unscheduleJob()
{
    const AsyncJobSP self(this);
    AsyncJobManager::Instance().unscheduleJob(self);
}

void AsyncJob::waitForJobFinished()
{
    const AsyncJobSP self(this);
    AsyncJobManager::Instance().waitForJobFinished(self);
}

} // namespace Hueloom
