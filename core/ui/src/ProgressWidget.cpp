/*
 * Draws one task as a row with a bar, optional buttons and text. Updates come in two steps:
 * readRecord() takes a snapshot of the record while the dialog holds the lock, and applyState()
 * puts it into the widgets after the lock is released. Button clicks go the other way, into the
 * record and the task's callbacks. Once detached from its record, a row paints no text and can
 * only be dismissed.
 */
#include "ProgressWidget.h"

#include "ProgressManager.h"
#include "ProgressTask.h"

#include <QFontMetrics>
#include <QMutexLocker>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace Oberline {
namespace UI {

ProgressWidget::ProgressWidget(TaskPrivate *record, ProgressManager *manager, QWidget *parent)
    : QWidget(parent)
    , _record(record)
    , manager(manager)
{
    bar = new QProgressBar(this);
    bar->setRange(0, record->maximum);
    // The buttons are chosen from the flags once; setting a flag later adds none, though an error
    // creates its own.
    const int flags = record->flags;
    if (flags & ProgressTask::kUserCanPause) {
        _pauseButton = new QPushButton(QStringLiteral("Pause"), this);
        connect(_pauseButton, &QPushButton::clicked, this, &ProgressWidget::togglePause);
    }
    if (flags & ProgressTask::kUserCanCancel) {
        _cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
        connect(_cancelButton, &QPushButton::clicked, this, &ProgressWidget::cancel);
    }
    bar->setMinimumWidth(100);
    setFixedHeight(80);
    setMinimumWidth(320);
    if (flags & ProgressTask::kDisable)
        setEnabled(false);
    layoutChildren();
}

QSize ProgressWidget::sizeHint() const
{
    return QSize(340, 80);
}

ProgressWidget::State ProgressWidget::readRecord(TaskPrivate *record, qint64 now)
{
    State state;
    state.maximum = record->maximum;
    // Read once, as other threads may store a new value meanwhile. With a maximum of 100, a
    // progress of 130 gives 100 and the initial -1 gives 0.
    const int progress = record->progress;
    // A report beyond the maximum shows a full bar, not a stale one.
    state.value = progress >= 1 ? std::min(progress, std::max(state.maximum, 0)) : 0;
    record->flags.fetch_and(~ProgressTask::kMessageChanged);
    const int flags = record->flags;
    // A one-time signal: the pass that sees the flag clears it, and the row remembers the error in
    // errorMode. Later passes get an empty status text from the record, so the line stays blank.
    if (flags & ProgressTask::kErrorPending) {
        state.enterErrorMode = true;
        record->flags.fetch_and(~ProgressTask::kErrorPending);
    } else if (flags & ProgressTask::kShowTimeToGo) {
        state.hasStatus = true;
        state.status = record->statusText(now);
    }
    state.cancelEnabled = (flags & ProgressTask::kUserCanCancel) && !record->cancelled;
    return state;
}

void ProgressWidget::applyState(const State &state)
{
    if (!_record) {
        _statusText = QStringLiteral("Completed.");
        update();
        return;
    }
    // The range goes first because QProgressBar ignores values outside it. A maximum of 0 turns
    // the bar into a busy indicator.
    bar->setRange(0, state.maximum);
    bar->setValue(state.value);
    if (state.enterErrorMode && !errorMode) {
        errorMode = true;
        // An error row always needs its "Clear" button, even for a task that
        // could not be cancelled.
        if (!_cancelButton) {
            _cancelButton = new QPushButton(this);
            _cancelButton->show();
        }
        _cancelButton->setText(QStringLiteral("Clear"));
        _cancelButton->setEnabled(true);
        _statusText.clear();
        // Drops the connection to cancel(), so that a click runs only clear().
        disconnect(_cancelButton, nullptr, this, nullptr);
        connect(_cancelButton, &QPushButton::clicked, this, &ProgressWidget::clear);
        // The new button or label changes the width needed.
        layoutChildren();
    } else if (state.hasStatus) {
        _statusText = state.status;
    }
    // "Clear" stays usable whatever the task's cancel flags say.
    if (_cancelButton && !errorMode)
        _cancelButton->setEnabled(state.cancelEnabled);
    update();
}

// Called before the record is deleted or left to itself; from then on each method that uses the
// record checks for null.
void ProgressWidget::detach()
{
    _record = nullptr;
}

void ProgressWidget::togglePause()
{
    if (!_record)
        return;
    ProgressTask *task = _record->task;
    if (!task)
        return;
    const bool paused = !_record->paused;
    // Stored before the callback, so isPaused() already gives the new state inside it.
    _record->paused = paused;
    if (paused) {
        task->taskPaused();
        if (_pauseButton)
            _pauseButton->setText(QStringLiteral("Resume "));
    } else {
        task->taskResumed();
        if (_pauseButton)
            _pauseButton->setText(QStringLiteral("Pause "));
    }
}

void ProgressWidget::cancel()
{
    if (!_record) {
        // Reached from "Hide" or from closing the dialog. Deletion is deferred because the call
        // may come from a signal of this row's own button.
        deleteLater();
        return;
    }
    // The callback runs before the flag is set, so on a first cancellation isCancelled() is still
    // false inside it.
    if (ProgressTask *task = _record->task)
        task->taskCancelled();
    _record->cancelled = true;
    if (_cancelButton)
        _cancelButton->setEnabled(false);
}

void ProgressWidget::clear()
{
    if (_record) {
        // A disabled record no longer counts as shown, so the pass started below can hide the
        // window if nothing else is left.
        _record->flags.fetch_or(ProgressTask::kDisable);
        _record->finished = true;
        // The row is going; the next pass must not reach it through the record.
        _record->widget = nullptr;
        _record = nullptr;
    }
    deleteLater();
    manager->wakeUp();
}

void ProgressWidget::paintEvent(QPaintEvent *)
{
    if (!_record)
        return;
    QString message;
    {
        // Held only for the copy. The mutex is not recursive, so a row must never be repainted by
        // code that already holds it.
        QMutexLocker locker(&manager->lock());
        message = _record->message;
    }

    QRect r = rect();
    if (_record->parent)
        r.setLeft(r.left() + 24);
    const int buttonWidth = _cancelButton ? _cancelButton->width() : _pauseButton ? _pauseButton->width() : 75;
    r.setRight(r.right() - buttonWidth);
    // Leaves the space beside the bar and buttons for text. A row 640 wide with a 75 wide button
    // and a 100 wide bar runs from 8 to 446, so w is 439; a child's text is 24 narrower.
    r.adjust(8, 6, -(bar->width() + 18), -7);
    const int w = r.width();

    QPainter painter(this);
    QFont titleFont = font();
    titleFont.setPixelSize(12);
    const QFontMetrics titleMetrics(titleFont);
    painter.setFont(titleFont);
    painter.setPen(palette().color(QPalette::Text));
    const int baseline = r.top() + titleMetrics.ascent();
    const QString title = (_record->parent ? QStringLiteral("- ") : QString()) + _record->name;
    // The name is elided to the first third of the space, and the message drawn below gets the
    // other two. Text is placed by its baseline, hence the ascent added above.
    painter.drawText(r.left(), baseline, titleMetrics.elidedText(title, Qt::ElideMiddle, w / 3));

    QFont textFont = font();
    textFont.setPixelSize(10);
    const QFontMetrics textMetrics(textFont);
    painter.setFont(textFont);
    if (errorMode)
        painter.setPen(Qt::red);
    painter.drawText(r.left() + w / 3, baseline, textMetrics.elidedText(message, Qt::ElideMiddle, 2 * w / 3));

    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(r.left() + w / 3, baseline + textMetrics.lineSpacing() + textMetrics.height(), _statusText);
}

void ProgressWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void ProgressWidget::layoutChildren()
{
    const int w = width();
    int pauseTop = 6;
    int buttons = 0;
    if (_cancelButton) {
        const QSize size = _cancelButton->sizeHint();
        _cancelButton->setGeometry(w - 5 - size.width(), 6, size.width(), size.height());
        // Pause sits under Cancel, or takes the top place if there is none. A Cancel button 24
        // high ends at 29, which puts Pause at 34.
        pauseTop = _cancelButton->geometry().bottom() + 5;
        buttons = size.width();
    }
    if (_pauseButton) {
        const QSize size = _pauseButton->sizeHint();
        _pauseButton->setGeometry(w - 5 - size.width(), pauseTop, size.width(), size.height());
        buttons = std::max(buttons, size.width());
    }
    // The same fallback as in paintEvent(), so the text and the bar agree on the reserved width.
    // At a width of 640 with a 100 wide bar, the bar starts at 640 - 100 - 75 - 20 = 445.
    if (!_cancelButton && !_pauseButton)
        buttons = 75;
    const QSize barSize = bar->sizeHint();
    bar->setGeometry(w - barSize.width() - buttons - 20, 6, barSize.width(), barSize.height());
}

} // namespace UI
} // namespace Oberline
