#pragma once

#include <QString>

#include <atomic>

namespace Oberline {
namespace UI {

class ProgressManager;
class ProgressTask;
class ProgressWidget;

// Milliseconds on a monotonic clock shared by the progress machinery; time to
// go and the delayed popup are measured on it, never on the time of day.
qint64 progressClockMsecs();

// The shared record of one task. The manager lists it; the dialog reads it and
// releases it; it outlives its task while the dialog still shows it.
class TaskPrivate
{
public:
    TaskPrivate(const QString &name, int maximum, int flags, TaskPrivate *parent);

    // The status line of the task's row, `now` on progressClockMsecs().
    QString statusText(qint64 now) const;

    std::atomic<ProgressTask *> task{nullptr};
    qint64 startTime;
    const QString name;
    QString message; // guarded by the manager's mutex
    std::atomic<int> maximum;
    TaskPrivate *parent;
    std::atomic<int> progress{-1};
    std::atomic<int> flags;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> error{false};
    ProgressWidget *widget = nullptr;
    // Handles (a task and its copies) still referring to this record.
    std::atomic<int> handles{1};
};

// "Time to go: ..." for a task `elapsedSeconds` after its start at `progress`
// of `maximum`.
QString timeToGoText(qint64 elapsedSeconds, int progress, int maximum);

// A progress report handle; cheap to update from any thread.
class ProgressTask
{
public:
    enum Flag : int
    {
        kDelayedPopup = 1,
        kUserCanCancel = 2,
        kShowTimeToGo = 4,
        kKeepWhenFinished = 8,
        kDisable = 16,
        kModal = 32,
        kUserCanPause = 64,
        kProgressCallback = 128,
        kMessageChanged = 0x8000,
        kErrorPending = 0x80000
    };

    ProgressTask(const QString &name, int maximum, int flags = 0, ProgressTask *parent = nullptr,
                 ProgressManager *manager = nullptr);
    ProgressTask(const ProgressTask &other);
    ProgressTask &operator=(const ProgressTask &other);
    virtual ~ProgressTask();

    void setProgress(int value);
    int progress() const;
    void setFlag(int flag, bool on);
    void setMessage(const QString &text);
    void setErrorState(const QString &text);
    void setMaximum(int maximum);
    void setCancelled(bool cancelled);
    bool isCancelled() const;
    bool isPaused() const;
    int tasksCount() const;

    // Called by the task's row in the GUI thread.
    virtual void taskCancelled();
    virtual void taskPaused();
    virtual void taskResumed();
    // Asked at every update of the dialog; true hides the row.
    virtual bool taskHide();
    // With kProgressCallback, run by every setProgress in the calling thread.
    virtual void doProgressCallback();

private:
    void release();
    void wake() const;
    void replaceMessage(const QString &text, int addedFlags);

    TaskPrivate *d = nullptr;
    ProgressManager *manager = nullptr;
};

} // namespace UI
} // namespace Oberline
