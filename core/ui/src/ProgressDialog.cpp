/*
 * Shows task records as rows in a scrolling window and reconciles the two in wake(). A pass first
 * works on the records under the manager's lock, dropping finished ones and taking a snapshot of
 * the rest, and only then creates, updates and shows widgets. Rows of dropped records are detached
 * at once but deleted later, through an event the dialog posts to itself. Closing the dialog emits
 * a signal that is connected to the rows' cancel().
 */
#include "ProgressDialog.h"

#include "DialogProgressManager.h"
#include "ProgressTask.h"
#include "ProgressWidget.h"
#include "VerticalLayout.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMutexLocker>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>

#include <limits>

namespace Oberline {
namespace UI {

ProgressWidgetDelete::ProgressWidgetDelete(ProgressWidget *row)
    : QEvent(kType)
    , row(row)
{
}

ProgressDialog::ProgressDialog(DialogProgressManager *manager, QWidget *parent)
    : QDialog(parent)
    , manager(manager)
{
    setWindowTitle(QStringLiteral("Progress"));
    auto *stack = new QStackedLayout(this);
    scrollArea = new QScrollArea;
    scrollArea->setFrameStyle(0);
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget;
    rows = new VerticalLayout(content, -1, 0);
    scrollArea->setWidget(content);
    stack->addWidget(scrollArea);
    adjustSize();
}

// The base destructor deletes the child widgets after this body, so the rows still exist here and
// can be matched against the records.
ProgressDialog::~ProgressDialog()
{
    // Our rows die with us: no record may keep pointing at one.
    const QList<ProgressWidget *> ownRows = findChildren<ProgressWidget *>();
    QMutexLocker locker(&manager->lock());
    for (TaskPrivate *record : qAsConst(manager->tasks())) {
        if (ownRows.contains(record->widget))
            record->widget = nullptr;
    }
}

QSize ProgressDialog::sizeHint() const
{
    return QSize(650, 120);
}

void ProgressDialog::setVisible(bool visible)
{
    // wake() calls this on every pass, so the signal is sent only when the requested visibility
    // differs from the current one.
    const bool wasVisible = isVisible();
    QDialog::setVisible(visible);
    if (wasVisible != visible)
        emit visibilityChanged(visible);
}

bool ProgressDialog::event(QEvent *event)
{
    if (event->type() == ProgressWidgetDelete::kType) {
        // The row may already have deleted itself (a "Hide" or a close).
        delete static_cast<ProgressWidgetDelete *>(event)->row.data();
        return true;
    }
    return QWidget::event(event);
}

void ProgressDialog::closeEvent(QCloseEvent *event)
{
    // An embedded dialog is turned back into a top-level window of default size. Clearing WA_Moved
    // drops the explicit position, so the window can be placed afresh.
    if (!isWindow()) {
        resize(650, 120);
        setAttribute(Qt::WA_Moved, false);
        setParent(nullptr);
    } else {
        setAttribute(Qt::WA_Moved, true);
    }
    QDialog::closeEvent(event);
    // Reaches cancel() of the connected rows: those with a record request cancellation, detached
    // ones delete themselves.
    emit closing();
}

void ProgressDialog::wake()
{
    // Everything that touches widgets waits until the lock is released:
    // setting a bar's value repaints at once, and painting a row takes the lock.
    struct Planned
    {
        // Still usable after the lock is released, because listed records are deleted only in this
        // pass or by the manager's destructor.
        TaskPrivate *record;
        ProgressWidget *row; // null: create one
        ProgressWidget::State state;
        bool visible = true;
    };
    QList<Planned> planned;
    QList<ProgressWidget *> removedRows;
    QList<ProgressWidget *> keptRows;
    int shown = 0;
    int modal = 0;

    const qint64 now = progressClockMsecs();
    {
        QMutexLocker locker(&manager->lock());
        QList<TaskPrivate *> &records = manager->tasks();
        for (int i = 0; i < records.size(); ++i) {
            TaskPrivate *record = records.at(i);
            // A task is listed after the parent it was constructed with, so one pass can carry a
            // cancellation from parent to child to grandchild.
            if (record->parent && record->parent->cancelled)
                record->cancelled = true;

            if (record->finished) {
                if (record->flags & ProgressTask::kKeepWhenFinished) {
                    if (record->widget) {
                        // The link is cut on both sides: the row may now delete itself at any
                        // time, and later passes must not find it through the record.
                        record->widget->detach();
                        keptRows.append(record->widget);
                        record->widget = nullptr;
                    }
                    continue;
                }
                if (record->widget) {
                    // The row survives until its delete event arrives, while the record is freed
                    // below. Without detaching, a repaint in between would read freed memory.
                    record->widget->detach();
                    removedRows.append(record->widget);
                }
                records.removeAt(i);
                // A parent released before its children must not leave them dangling.
                for (TaskPrivate *other : qAsConst(records)) {
                    if (other->parent == record)
                        other->parent = nullptr;
                }
                delete record;
                // Removal moves the next record into this index, so stepping back keeps the loop
                // from skipping it: after removing index 2, the former index 3 is examined next.
                --i;
                continue;
            }

            // Holds back only rows that don't exist yet. With a start at 1000, a pass at 3000
            // still skips the task and one at 3001 creates its row.
            if (!record->widget && (record->flags & ProgressTask::kDelayedPopup) && now - record->startTime <= 2000)
                continue;
            // New rows show the record's current state at once as well.
            planned.append({record, record->widget, ProgressWidget::readRecord(record, now)});
        }

        for (Planned &plan : planned) {
            ProgressTask *task = plan.record->task;
            // The lock keeps the task from being withdrawn during the call, since removeTask()
            // needs it too. The mutex is not recursive, so a taskHide() override must not call
            // anything that takes it, such as setMessage() or tasksCount().
            plan.visible = !(task && task->taskHide());
            // A row hidden by taskHide() still counts as shown and keeps the window open; a
            // disabled one does not.
            if (!(plan.record->flags & ProgressTask::kDisable)) {
                ++shown;
                if (plan.record->flags & ProgressTask::kModal)
                    ++modal;
            }
        }
    }

    for (ProgressWidget *row : qAsConst(removedRows)) {
        rows->removeWidget(row);
        row->hide();
        disconnect(this, &ProgressDialog::closing, row, &ProgressWidget::cancel);
        // The lowest priority lets events that are already queued run before the row is deleted.
        QCoreApplication::postEvent(this, new ProgressWidgetDelete(row), std::numeric_limits<int>::min());
    }
    for (ProgressWidget *row : qAsConst(keptRows)) {
        // With no record left, a click only makes the row delete itself.
        if (QPushButton *button = row->cancelButton()) {
            button->setText(QStringLiteral("Hide"));
            button->setEnabled(true);
        }
    }
    for (Planned &plan : planned) {
        if (!plan.row) {
            plan.row = new ProgressWidget(plan.record, manager, nullptr);
            plan.record->widget = plan.row;
            connect(this, &ProgressDialog::closing, plan.row, &ProgressWidget::cancel);
            rows->addWidget(plan.row);
        }
        plan.row->applyState(plan.state);
    }

    // Window flags are changed only while the dialog is hidden, because setWindowFlags() hides a
    // visible window. The default size applies only if no saved state was restored.
    if (!isVisible() && isWindow() && rows->count() > 0) {
        setWindowFlags(Qt::Tool);
        setAttribute(Qt::WA_MacAlwaysShowToolWindow);
        ProgressManager *first = ProgressManager::instance();
        if (!first || !first->restoreState())
            resize(sizeHint().expandedTo(QSize(650, 120)));
    }

    for (const Planned &plan : qAsConst(planned))
        plan.row->setVisible(plan.visible);

    // Modality takes effect when a window is shown, so it is set before setVisible(). An embedded
    // dialog leaves its visibility to its host.
    setModal(modal != 0);
    if (isWindow())
        setVisible(shown != 0);
}

} // namespace UI
} // namespace Oberline
