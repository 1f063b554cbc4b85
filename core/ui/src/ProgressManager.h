#pragma once

#include <QList>
#include <QMutex>
#include <QObject>

class QWidget;

namespace Oberline {
namespace UI {

class TaskPrivate;

// The process-wide list of progress tasks; it shows nothing itself but wakes
// its receivers whenever a task changes.
class ProgressManager : public QObject
{
    Q_OBJECT
public:
    ProgressManager();
    ~ProgressManager() override;

    static ProgressManager *instance();

    QMutex &lock() { return mutex; }
    // Read only while holding lock().
    QList<TaskPrivate *> &tasks() { return list; }
    int tasksCount() const;

    void addTask(TaskPrivate *record);
    void removeTask(TaskPrivate *record);
    void wakeUp();
    bool progressVisible();

    virtual QWidget *progressWidget();
    virtual void saveState();
    virtual bool restoreState();
    virtual bool createProgressWidget(QWidget *parent, const QString &title, const QString &objectName);
    virtual bool createProgressWidget(QWidget *parent);
    virtual bool deleteProgressWidget();

signals:
    void wake();
    void windowCreated(QWidget *window);
    void progressDialogVisibilityChanged(bool visible);

private:
    static ProgressManager *_instance;

    mutable QMutex mutex;
    QList<TaskPrivate *> list;
};

} // namespace UI
} // namespace Oberline
