/*
 * Keeps the list of task records behind one mutex and announces changes through the wake signal.
 * Tasks add their record when constructed and hand it over when their last handle goes; the record
 * then stays listed until a receiver of the signal drops it. The window functions are neutral
 * defaults that return null or false, for subclasses to override.
 */
#include "ProgressManager.h"

#include "ProgressTask.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <QWidget>

namespace Oberline {
namespace UI {

ProgressManager *ProgressManager::_instance = nullptr;

ProgressManager::ProgressManager()
    : QObject(nullptr)
{
    // The first manager constructed becomes the shared instance; later ones leave it alone, and
    // the destructor clears it only for its owner.
    if (!_instance)
        _instance = this;
}

ProgressManager::~ProgressManager()
{
    if (_instance == this)
        _instance = nullptr;
    // Records whose task is gone belong to nobody else now.
    QMutexLocker locker(&mutex);
    for (TaskPrivate *record : qAsConst(list)) {
        if (!record->task)
            delete record;
    }
    list.clear();
}

ProgressManager *ProgressManager::instance()
{
    return _instance;
}

int ProgressManager::tasksCount() const
{
    QMutexLocker locker(&mutex);
    return list.size();
}

void ProgressManager::addTask(TaskPrivate *record)
{
    {
        QMutexLocker locker(&mutex);
        if (!list.contains(record))
            list.append(record);
    }
    // Emitted after the lock is released: a directly connected receiver such as the dialog's pass
    // takes the same mutex and would deadlock.
    emit wake();
}

void ProgressManager::removeTask(TaskPrivate *record)
{
    bool empty = false;
    {
        // Under the lock, so that the dialog's pass never sees the task vanish
        // half way while it asks it taskHide().
        QMutexLocker locker(&mutex);
        record->task = nullptr;
        // A kept record stays unfinished, so its row remains attached and visible after the task
        // has gone.
        if (!(record->flags & ProgressTask::kKeepWhenFinished))
            record->finished = true;
        empty = list.isEmpty();
    }
    emit wake();
    QWidget *window = progressWidget();
    if (empty && window && window->isWindow()) {
        // Widgets may be touched only in their own thread. From another thread the call is queued
        // there, and it is dropped if the window is destroyed first.
        if (QThread::currentThread() == window->thread())
            window->setAttribute(Qt::WA_MacAlwaysShowToolWindow, false);
        else
            QMetaObject::invokeMethod(window,
                                      [window] { window->setAttribute(Qt::WA_MacAlwaysShowToolWindow, false); });
    }
}

void ProgressManager::wakeUp()
{
    emit wake();
}

bool ProgressManager::progressVisible()
{
    QWidget *window = progressWidget();
    return window && window->isVisible();
}

QWidget *ProgressManager::progressWidget()
{
    return nullptr;
}

void ProgressManager::saveState()
{
}

bool ProgressManager::restoreState()
{
    return false;
}

bool ProgressManager::createProgressWidget(QWidget *, const QString &, const QString &)
{
    return false;
}

bool ProgressManager::createProgressWidget(QWidget *)
{
    return false;
}

bool ProgressManager::deleteProgressWidget()
{
    return false;
}

} // namespace UI
} // namespace Oberline
