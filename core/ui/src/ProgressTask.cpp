/*
 * Implements the handles through which running work reports progress, and the text estimating the
 * time left. Copies of a handle share one counted record; setters change that record and then wake
 * the manager, so a display can read the new state. When the last handle goes, the record passes
 * to the manager, or is deleted at once if there is none. A handle without a record ignores
 * setters and returns neutral values.
 */
#include "ProgressTask.h"

#include "ProgressManager.h"

#include <QElapsedTimer>
#include <QMutexLocker>

#include <limits>

namespace Oberline {
namespace UI {

qint64 progressClockMsecs()
{
    // The static is initialised once, even with several threads calling, so all times count from
    // the first call.
    static const QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed();
}

TaskPrivate::TaskPrivate(const QString &name, int maximum, int flags, TaskPrivate *parent)
    : startTime(progressClockMsecs())
    , name(name)
    , maximum(maximum)
    , parent(parent)
    , flags(flags)
{
}

QString TaskPrivate::statusText(qint64 now) const
{
    // An error blanks the line and a cancellation takes precedence over the estimate. Elapsed time
    // is cut to whole seconds, so 1999 ms counts as 1.
    if (error)
        return QString();
    if (cancelled)
        return QStringLiteral("Cancelling");
    return timeToGoText((now - startTime) / 1000, progress, maximum);
}

QString timeToGoText(qint64 elapsedSeconds, int progress, int maximum)
{
    const QString prefix = QStringLiteral("Time to go: ");
    if (progress < 0)
        return prefix + QStringLiteral("Awaiting Task");
    if (progress == 0)
        return prefix + QStringLiteral("Calculating");

    // Single precision, quotient first, as the estimate has always been made.
    const float ratio = (static_cast<float>(maximum) - static_cast<float>(progress)) / static_cast<float>(progress);
    // Assumes the remaining steps take as long as the finished ones. After 30 seconds at 25 of 100
    // the ratio is 3, and 30 * 3 + 0.5 truncates to 90, shown as "1 minute 30 seconds."
    const float estimate = static_cast<float>(elapsedSeconds) * ratio + 0.5f;
    // Out-of-range floats would make the int conversion undefined.
    int t;
    // INT_MAX becomes 2147483648 as a float, which itself does not fit an int, hence >= and not >.
    if (estimate >= static_cast<float>(std::numeric_limits<int>::max()))
        t = std::numeric_limits<int>::max();
    else if (estimate <= static_cast<float>(std::numeric_limits<int>::min()))
        t = std::numeric_limits<int>::min();
    else
        t = static_cast<int>(estimate);

    // Happens when progress has passed the maximum: 10 seconds at 200 of 100 gives -4.5, truncated
    // to -4.
    if (t < 0)
        return prefix + QStringLiteral("?");
    if (t < 60)
        return prefix + QString::number(t) + QStringLiteral(" seconds.");
    // Seconds are shown up to 179; from 180 on only whole minutes appear, so 239 reads "3
    // minutes."
    if (t < 180) {
        const int m = t / 60;
        return prefix + QString::number(m) + (m == 1 ? QStringLiteral(" minute ") : QStringLiteral(" minutes "))
               + QString::number(t % 60) + QStringLiteral(" seconds.");
    }
    if (t < 3600) {
        const int m = t / 60;
        return prefix + QString::number(m) + (m == 1 ? QStringLiteral(" minute.") : QStringLiteral(" minutes."));
    }
    // 7500 seconds give 2 hours and 125 % 60 = 5 minutes.
    const int h = t / 3600;
    const int m = (t / 60) % 60;
    return prefix + QString::number(h) + (h == 1 ? QStringLiteral(" hour ") : QStringLiteral(" hours "))
           + QString::number(m) + (m == 1 ? QStringLiteral(" minute.") : QStringLiteral(" minutes."));
}

ProgressTask::ProgressTask(const QString &name, int maximum, int flags, ProgressTask *parent, ProgressManager *manager)
    : d(new TaskPrivate(name, maximum, flags, parent ? parent->d : nullptr))
    , manager(manager ? manager : ProgressManager::instance())
{
    // Set before the record is listed, so a pass triggered by addTask() already finds the task.
    d->task = this;
    if (this->manager)
        this->manager->addTask(d);
}

// The record's task pointer stays with the handle that created it, so row callbacks never go to a
// copy.
ProgressTask::ProgressTask(const ProgressTask &other)
    : d(other.d)
    , manager(other.manager)
{
    if (d)
        ++d->handles;
}

ProgressTask &ProgressTask::operator=(const ProgressTask &other)
{
    // Handles that already share a record need no change, and neither do two empty ones.
    if (this == &other || d == other.d)
        return *this;
    release();
    d = other.d;
    manager = other.manager;
    if (d)
        ++d->handles;
    return *this;
}

ProgressTask::~ProgressTask()
{
    release();
}

void ProgressTask::release()
{
    if (!d)
        return;
    TaskPrivate *record = d;
    d = nullptr;
    // The atomic decrement lets exactly one handle see zero, even when copies die in different
    // threads.
    if (--record->handles > 0) {
        // Copies live on: the row must no longer call back into this handle.
        ProgressTask *self = this;
        record->task.compare_exchange_strong(self, nullptr);
        return;
    }
    // After this call the record may be deleted at any moment by the dialog's pass, so it must not
    // be used again.
    if (manager)
        manager->removeTask(record);
    else
        delete record; // listed nowhere, so nobody else releases it
}

void ProgressTask::wake() const
{
    if (manager)
        manager->wakeUp();
}

void ProgressTask::setProgress(int value)
{
    if (!d)
        return;
    d->progress = value;
    wake();
    if (d->flags & kProgressCallback)
        doProgressCallback();
}

int ProgressTask::progress() const
{
    return d ? d->progress.load() : -1;
}

void ProgressTask::setFlag(int flag, bool on)
{
    if (!d)
        return;
    // Atomic bit operations, because the GUI thread clears flags of its own in the same word.
    if (on)
        d->flags.fetch_or(flag);
    else
        d->flags.fetch_and(~flag);
    wake();
}

void ProgressTask::replaceMessage(const QString &text, int addedFlags)
{
    // QString is not atomic, and the row copies the message under this lock while painting.
    // Callers wake the manager only after this function returns, since the receivers take the lock
    // themselves.
    if (manager) {
        QMutexLocker locker(&manager->lock());
        d->message = text;
        d->flags.fetch_or(addedFlags);
    } else {
        d->message = text;
        d->flags.fetch_or(addedFlags);
    }
}

void ProgressTask::setMessage(const QString &text)
{
    if (!d)
        return;
    replaceMessage(text, kMessageChanged);
    wake();
}

void ProgressTask::setErrorState(const QString &text)
{
    if (!d)
        return;
    // kKeepWhenFinished lets the error outlive the task until the user clears it; kErrorPending
    // tells the row once to switch to its error look.
    replaceMessage(text, kKeepWhenFinished | kMessageChanged | kErrorPending);
    d->error = true;
    wake();
}

void ProgressTask::setMaximum(int maximum)
{
    if (!d)
        return;
    d->maximum = maximum;
    wake();
}

void ProgressTask::setCancelled(bool cancelled)
{
    if (!d)
        return;
    // Only raises or drops a flag; the work itself has to poll isCancelled(). Dropping it has no
    // lasting effect while the parent is cancelled, as the next pass sets it again.
    d->cancelled = cancelled;
    wake();
}

bool ProgressTask::isCancelled() const
{
    return d && d->cancelled;
}

bool ProgressTask::isPaused() const
{
    return d && d->paused;
}

int ProgressTask::tasksCount() const
{
    return manager ? manager->tasksCount() : 0;
}

void ProgressTask::taskCancelled()
{
}

void ProgressTask::taskPaused()
{
}

void ProgressTask::taskResumed()
{
}

bool ProgressTask::taskHide()
{
    return false;
}

void ProgressTask::doProgressCallback()
{
}

} // namespace UI
} // namespace Oberline
