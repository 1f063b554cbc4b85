#pragma once

#include "model/base/Singleton.h"

#include "NonCopyable.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSurfaceFormat>

#include <deque>
#include <future>
#include <stdexcept>

class QOpenGLContext;
class QSurface;
class QThread;

namespace OpenGL {

// A GL context and the surface it is made current on. The value owns neither.
struct Context
{
    QOpenGLContext *context = nullptr;
    QSurface *surface = nullptr;

    bool isNull() const { return !context && !surface; }
    bool operator==(const Context &other) const { return context == other.context && surface == other.surface; }
    bool operator!=(const Context &other) const { return !(*this == other); }
};

class ContextNotFoundException : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// Hands out one GL context per thread, each sharing objects with the global
// share context, and remembers which one is a thread's default.
class ContextProvider : public QObject, public Hueloom::Singleton<ContextProvider>, public Oberline::Base::NonCopyable
{
    Q_OBJECT

public:
    ContextProvider();
    ~ContextProvider() override;

    // The thread's default context, created on demand; null means the
    // calling thread.
    Context createContext(QThread *thread);
    Context createSharingContext(QThread *thread, QOpenGLContext *shareContext);
    // Starts creating count sharing contexts at once, each on a helper thread
    // of its own. The next contexts that the calling thread has createContext
    // make for other threads are these, moved to their threads as usual:
    // start-up then waits for the slowest of them rather than for all of them
    // one by one.
    void prepareContexts(int count);
    // Waits for the prepared contexts nobody took and deletes them.
    void discardPreparedContexts();
    // A context made elsewhere; the provider does not take ownership.
    void registerContext(QThread *thread, Context context);
    void setDefaultContext(QThread *thread, QOpenGLContext *context);
    QOpenGLContext *defaultContext(QThread *thread);

    void makeCurrent(QOpenGLContext *context);
    QOpenGLContext *makeCurrent();
    QOpenGLContext *current();

    bool threadHasContext(QThread *thread, QOpenGLContext *context);

private:
    // Deletes the contexts and surfaces the provider made, and the share
    // context; once done, nothing is left to delete.
    void releaseContexts();
    void innerRegisterContext(QThread *thread, Context context, bool owned);
    QSurface *createSurface();
    // The oldest prepared context when it suits the share context and the
    // default format; null when none is prepared for that thread.
    QOpenGLContext *takePreparedContext(QThread *thread, QOpenGLContext *shareContext);
    Context findContextForThread(QThread *thread, QOpenGLContext *context);
    QList<Context> getContextsForThread(QThread *thread);
    // Reached directly on the thread that destroys the context, which may
    // not be the provider's; only pointers are compared, the dying context is
    // never touched.
    void contextAboutToBeDestroyed(QOpenGLContext *context);
    // A thread object that is gone takes its entries along: a new thread at
    // the same address must not be handed a context bound to the old one.
    void threadDestroyed(QThread *thread);

    QMutex mutex;
    QMultiHash<QThread *, Context> contexts;
    QHash<QThread *, QOpenGLContext *> defaultContexts;
    QList<Context> ownedContexts;
    QSet<QThread *> watchedThreads;

    struct PreparedContext
    {
        QOpenGLContext *shareContext = nullptr;
        QSurfaceFormat format;
        std::future<QOpenGLContext *> context;
    };
    // Prepared contexts belong to the thread that asked for them.
    QThread *preparingThread = nullptr;
    std::deque<PreparedContext> preparedContexts;
};

} // namespace OpenGL
