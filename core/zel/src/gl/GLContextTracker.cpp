/*
 * Answers which OpenGL context is current on the calling thread and lets callers hook its
 * destruction. An instance remembers one context address and later compares it with the current
 * one, while the static methods work without an instance. All queries go through currentContext(),
 * so the addresses that are remembered, compared and handed to whenContextDestroyed() are of the
 * same kind.
 */
#include "gl/GLContextTracker.h"

#include <QOpenGLContext>

namespace Oberline {
namespace Zel {

GLContextTracker::GLContextTracker(QObject *parent)
    : QObject(parent)
{
}

// Replaces whatever was remembered before, so check() compares against the latest call only. With
// no context current it stores null.
void GLContextTracker::trackCurrentContext()
{
    // The address is kept without ownership. It does not keep the context alive and is not cleared
    // here when that context goes away.
    _trackedContext = currentContext();
}

// Compares addresses only and never dereferences the remembered one. Two nulls count as equal, so
// a tracker that has recorded nothing returns true on a thread with no current context.
bool GLContextTracker::check() const
{
    return currentContext() == _trackedContext;
}

// Returns the address from the last trackCurrentContext(), or null before the first. The context
// may have been destroyed since, so compare it with others before treating it as a live object.
void *GLContextTracker::trackedContext() const
{
    return _trackedContext;
}

// Qt keeps the current context per thread, so the same call can give different answers on two
// threads at the same moment.
void *GLContextTracker::currentContext()
{
    // The pointer turns into void* from exactly QOpenGLContext*, which is what makes the cast back
    // in whenContextDestroyed() valid.
    return QOpenGLContext::currentContext();
}

// Same result as currentContext(), to which it forwards.
void *GLContextTracker::getCurrentContext()
{
    return currentContext();
}

// Each call adds one more connection, so registering twice for the same context runs the cleanup
// twice. A caller keeping a table per context should register once, when it creates the record.
void GLContextTracker::whenContextDestroyed(void *context, const std::function<void()> &cleanup)
{
    // An empty std::function would throw when the signal invoked it, so it is refused here
    // together with a null context.
    if (!context || !cleanup)
        return;
    // The argument must be a live context obtained from currentContext(). A void* carries no type,
    // so any other object's address would be misread as a QOpenGLContext.
    auto *glContext = static_cast<QOpenGLContext *>(context);
    // Direct connection: the signal comes from the context's destructor.
    QObject::connect(glContext, &QOpenGLContext::aboutToBeDestroyed, cleanup);
}

} // namespace Zel
} // namespace Oberline
