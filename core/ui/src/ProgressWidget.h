#pragma once

#include <QString>
#include <QWidget>

class QProgressBar;
class QPushButton;

namespace Oberline {
namespace UI {

class ProgressManager;
class TaskPrivate;

// One row of the progress dialog: title, message, status line, bar and buttons.
class ProgressWidget : public QWidget
{
    Q_OBJECT
public:
    // What the row shows of its record, read under the manager's lock and
    // applied to the widgets after it was released.
    struct State
    {
        int maximum = 0;
        int value = 0;
        bool enterErrorMode = false;
        bool hasStatus = false;
        QString status;
        bool cancelEnabled = false;
    };

    ProgressWidget(TaskPrivate *record, ProgressManager *manager, QWidget *parent);

    QSize sizeHint() const override;

    // Reads the record (caller holds the manager's lock); clears the record's
    // message-changed and error-pending bits.
    static State readRecord(TaskPrivate *record, qint64 now);
    // Applies a state without touching the record; never under the lock.
    void applyState(const State &state);
    // Called by the dialog's pass when the record goes away or is kept.
    void detach();

    TaskPrivate *record() const { return _record; }
    QString statusText() const { return _statusText; }
    bool isErrorMode() const { return errorMode; }
    QProgressBar *progressBar() const { return bar; }
    QPushButton *cancelButton() const { return _cancelButton; }
    QPushButton *pauseButton() const { return _pauseButton; }

public slots:
    void togglePause();
    void cancel();
    void clear();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutChildren();

    QString _statusText;
    QProgressBar *bar = nullptr;
    QPushButton *_cancelButton = nullptr;
    QPushButton *_pauseButton = nullptr;
    TaskPrivate *_record = nullptr;
    ProgressManager *manager = nullptr;
    bool errorMode = false;
};

} // namespace UI
} // namespace Oberline
