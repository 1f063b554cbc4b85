#include "ui/application/ProgressListener.h"

#include "renderer/opengl/ScopedGLContext.h"

#include <ProgressTask.h>

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QThread>

namespace Hueloom {
namespace UI {

namespace {
bool onGuiThread()
{
    QCoreApplication *application = QCoreApplication::instance();
    return application && application->thread() == QThread::currentThread();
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
    task->setFlag(Oberline::UI::ProgressTask::kModal, on);
}

void ProgressListener::setCancellable(bool on)
{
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
    processEvents();
}

void ProgressListener::processEvents()
{
    if (!onGuiThread())
        return;
    QOpenGLContext *const previous = QOpenGLContext::currentContext();
    QSurface *const surface = previous ? previous->surface() : nullptr;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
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
