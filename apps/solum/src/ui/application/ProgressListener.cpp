#include "ui/application/ProgressListener.h"

#include "renderer/opengl/ScopedGLContext.h"

#include <ProgressTask.h>

#include <QCoreApplication>
#include <QEvent>
#include <QOpenGLContext>
#include <QPointer>
#include <QThread>

#include <vector>

namespace Hueloom {
namespace UI {

namespace {
bool onGuiThread()
{
    QCoreApplication *application = QCoreApplication::instance();
    return application && application->thread() == QThread::currentThread();
}

int s_pumpDepth = 0;
std::vector<std::function<void()>> s_waitingActions;
std::vector<QPointer<QObject>> s_heldDeletions;

// A deletion asked for inside the pump is held: Qt would carry it out in
// the pump itself, while the object's own call may still be on the stack.
// Socket notices wait too, whatever the event dispatcher does with the flag
// that excludes them: a notifier tells again while its socket is ready.
class PumpGuard : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::SockAct || event->type() == QEvent::SockClose)
            return true;
        if (event->type() != QEvent::DeferredDelete)
            return false;
        s_heldDeletions.emplace_back(watched);
        return true;
    }
};

// Hands what waited to an object deleted later from the caller's level: Qt
// sends that deletion only once control is back in a loop outside the
// caller, which a later pump from the same caller is not.
void handOverToOuterLoop()
{
    if (s_waitingActions.empty() && s_heldDeletions.empty())
        return;
    auto *marker = new QObject;
    QObject::connect(marker, &QObject::destroyed,
                     [actions = std::move(s_waitingActions), held = std::move(s_heldDeletions)]() {
                         for (const QPointer<QObject> &object : held)
                             delete object.data();
                         for (const std::function<void()> &action : actions)
                             action();
                     });
    s_waitingActions.clear();
    s_heldDeletions.clear();
    marker->deleteLater();
}
} // namespace

ProgressListener::ProgressListener(const QString &title, const QString &message)
    : task(std::make_unique<Oberline::UI::ProgressTask>(
        title, 100, Oberline::UI::ProgressTask::kUserCanCancel | Oberline::UI::ProgressTask::kShowTimeToGo))
{
    OpenGL::ScopedGLContext glContext;
    task->setMessage(message);
    task->setProgress(0);
    processEvents();
}

ProgressListener::~ProgressListener() = default;

bool ProgressListener::isCancelled()
{
    return task->isCancelled();
}

void ProgressListener::setMaximum(int steps)
{
    maximum = steps;
}

void ProgressListener::setModal(bool on)
{
    modal = on;
    task->setFlag(Oberline::UI::ProgressTask::kModal, on);
}

void ProgressListener::setCancellable(bool on)
{
    cancellable = on;
    task->setFlag(Oberline::UI::ProgressTask::kUserCanCancel, on);
}

void ProgressListener::setProgress(int value, int step)
{
    report(value);
    current = value + step;
}

void ProgressListener::advance(int step)
{
    report(current);
    current += step;
}

void ProgressListener::report(int value)
{
    const int divisor = maximum == 0 ? 1 : maximum;
    // Unclamped: an operation that reports past its steps shows it.
    task->setProgress(value * 100 / divisor);
    // Input would reach the windows whose work is under way (an edit during
    // a save is then marked saved): only a modal task's dialog, which blocks
    // the other windows, takes it, for its cancel button.
    processEvents(cancellable && modal);
}

bool ProgressListener::isPumping()
{
    return s_pumpDepth > 0;
}

void ProgressListener::whenOutside(std::function<void()> action)
{
    if (!isPumping()) {
        action();
        return;
    }
    s_waitingActions.push_back(std::move(action));
}

void ProgressListener::processEvents(bool takeUserInput)
{
    if (!onGuiThread())
        return;
    QOpenGLContext *const previous = QOpenGLContext::currentContext();
    QSurface *const surface = previous ? previous->surface() : nullptr;
    QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeSocketNotifiers;
    if (!takeUserInput)
        flags |= QEventLoop::ExcludeUserInputEvents;
    {
        PumpGuard guard;
        if (s_pumpDepth++ == 0)
            QCoreApplication::instance()->installEventFilter(&guard);
        QCoreApplication::processEvents(flags);
        if (--s_pumpDepth == 0) {
            QCoreApplication::instance()->removeEventFilter(&guard);
            handOverToOuterLoop();
        }
    }
    QOpenGLContext *const now = QOpenGLContext::currentContext();
    if (now != previous) {
        if (now)
            now->doneCurrent();
        if (previous)
            previous->makeCurrent(surface);
    }
}

IProgressListener *createProgressListener(const QString &title, const QString &message)
{
    return new ProgressListener(title, message);
}

} // namespace UI
} // namespace Hueloom
