#include "renderer/opengl/ContextProvider.h"

#include <QCoreApplication>
#include <QGLFormat>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QThread>

#include <system_error>

// Qt's global share context; exported by QtGui without a public header.
QOpenGLContext *qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace OpenGL {

ContextProvider::ContextProvider()
{
    QGLFormat legacyFormat = QGLFormat::defaultFormat();
    legacyFormat.setProfile(QGLFormat::CoreProfile);
    legacyFormat.setVersion(3, 2);
    legacyFormat.setDepthBufferSize(24);
    legacyFormat.setStencilBufferSize(8);
    // Storing an unchanged default again would still draw Qt's warning about
    // a changed format once its share context exists.
    if (!(legacyFormat == QGLFormat::defaultFormat()))
        QGLFormat::setDefaultFormat(legacyFormat);

    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(3, 2);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    if (!(format == QSurfaceFormat::defaultFormat()))
        QSurfaceFormat::setDefaultFormat(format);

    QOpenGLContext *shareContext = new QOpenGLContext();
    shareContext->setFormat(format);
    shareContext->create();
    qt_gl_set_global_share_context(shareContext);

    // Qt warns on every late setting, even of a value already in place.
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);

    // A provider still there when the application ends (test programs leave
    // theirs) lets its contexts go while the display connection is open:
    // the application's post routines run before its platform goes.
    // Releasing twice leaves nothing to do, so a later provider adds its
    // own routine without harm.
    if (QCoreApplication::instance())
        qAddPostRoutine([] {
            if (ContextProvider *provider = InstancePtr())
                provider->releaseContexts();
        });
}

ContextProvider::~ContextProvider()
{
    releaseContexts();
}

void ContextProvider::releaseContexts()
{
    discardPreparedContexts();
    QList<Context> owned;
    {
        QMutexLocker locker(&mutex);
        owned = ownedContexts;
    }
    for (const Context &entry : owned) {
        delete entry.context; // its destruction signal removes its entries
        delete entry.surface;
    }
    {
        QMutexLocker locker(&mutex);
        ownedContexts.clear();
    }
    if (QOpenGLContext *shareContext = qt_gl_global_share_context()) {
        qt_gl_set_global_share_context(nullptr);
        delete shareContext;
    }
}

Context ContextProvider::createContext(QThread *thread)
{
    if (!thread)
        thread = QThread::currentThread();
    if (QOpenGLContext *existing = defaultContext(thread)) {
        const Context found = findContextForThread(thread, existing);
        if (found.context)
            return found;
    }
    return createSharingContext(thread, qt_gl_global_share_context());
}

void ContextProvider::prepareContexts(int count)
{
    QThread *owner = QThread::currentThread();
    QOpenGLContext *shareContext = qt_gl_global_share_context();
    const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    QMutexLocker locker(&mutex);
    preparingThread = owner;
    for (int i = 0; i < count; ++i) {
        PreparedContext prepared;
        prepared.shareContext = shareContext;
        prepared.format = format;
        try {
            prepared.context = std::async(std::launch::async, [shareContext, owner]() {
                auto *context = new QOpenGLContext();
                context->setShareContext(shareContext);
                context->create();
                // Only the thread an object lives on can hand it on.
                context->moveToThread(owner);
                return context;
            });
        } catch (const std::system_error &) {
            // Without a helper thread the context is made when asked for.
            break;
        }
        preparedContexts.push_back(std::move(prepared));
    }
}

QOpenGLContext *ContextProvider::takePreparedContext(QThread *thread, QOpenGLContext *shareContext)
{
    PreparedContext prepared;
    {
        QMutexLocker locker(&mutex);
        // The preparing thread makes its own context itself, beside them.
        if (preparedContexts.empty() || QThread::currentThread() != preparingThread || thread == preparingThread)
            return nullptr;
        prepared = std::move(preparedContexts.front());
        preparedContexts.pop_front();
    }
    QOpenGLContext *context = prepared.context.get();
    if (prepared.shareContext == shareContext && prepared.format == QSurfaceFormat::defaultFormat())
        return context;
    delete context;
    return nullptr;
}

void ContextProvider::discardPreparedContexts()
{
    std::deque<PreparedContext> prepared;
    {
        QMutexLocker locker(&mutex);
        prepared.swap(preparedContexts);
    }
    for (PreparedContext &entry : prepared)
        delete entry.context.get();
}

Context ContextProvider::createSharingContext(QThread *thread, QOpenGLContext *shareContext)
{
    QOpenGLContext *context = takePreparedContext(thread, shareContext);
    const bool prepared = context != nullptr;
    if (!prepared) {
        context = new QOpenGLContext();
        context->setShareContext(shareContext);
    }
    // A context can only be made current on the thread it belongs to.
    if (thread && context->thread() != thread)
        context->moveToThread(thread);
    if (!prepared)
        context->create();
    const Context pair{context, createSurface()};
    innerRegisterContext(thread, pair, true);
    return pair;
}

void ContextProvider::registerContext(QThread *thread, Context context)
{
    if (findContextForThread(thread, context.context).context == context.context)
        return;
    innerRegisterContext(thread, context, false);
}

void ContextProvider::setDefaultContext(QThread *thread, QOpenGLContext *context)
{
    if (!threadHasContext(thread, context))
        throw ContextNotFoundException("Cannot find context for thread");
    QMutexLocker locker(&mutex);
    defaultContexts.insert(thread, context);
}

QOpenGLContext *ContextProvider::defaultContext(QThread *thread)
{
    if (!thread)
        thread = QThread::currentThread();
    QMutexLocker locker(&mutex);
    return defaultContexts.value(thread, nullptr);
}

void ContextProvider::makeCurrent(QOpenGLContext *context)
{
    const Context found = findContextForThread(QThread::currentThread(), context);
    if (!found.context || found.context != context)
        throw ContextNotFoundException("Cannot find requested context!");
    found.context->makeCurrent(found.surface);
}

QOpenGLContext *ContextProvider::makeCurrent()
{
    const Context pair = createContext(QThread::currentThread());
    if (pair.context)
        pair.context->makeCurrent(pair.surface);
    return pair.context;
}

QOpenGLContext *ContextProvider::current()
{
    return QOpenGLContext::currentContext();
}

bool ContextProvider::threadHasContext(QThread *thread, QOpenGLContext *context)
{
    return findContextForThread(thread, context).context == context;
}

void ContextProvider::innerRegisterContext(QThread *thread, Context context, bool owned)
{
    QOpenGLContext *glContext = context.context;
    if (glContext)
        connect(
            glContext, &QOpenGLContext::aboutToBeDestroyed, this,
            [this, glContext]() { contextAboutToBeDestroyed(glContext); }, Qt::DirectConnection);

    bool watch = false;
    {
        QMutexLocker locker(&mutex);
        if (thread && !watchedThreads.contains(thread)) {
            watchedThreads.insert(thread);
            watch = true;
        }
    }
    if (watch)
        connect(
            thread, &QObject::destroyed, this, [this, thread]() { threadDestroyed(thread); }, Qt::DirectConnection);

    QMutexLocker locker(&mutex);
    contexts.insert(thread, context);
    if (owned)
        ownedContexts.append(context);
    if (!defaultContexts.value(thread, nullptr))
        defaultContexts.insert(thread, glContext);
}

void ContextProvider::threadDestroyed(QThread *thread)
{
    // Surfaces are made and destroyed on the GUI thread only, and not once the
    // application is gone (thread objects that outlive it are let go at exit).
    const QCoreApplication *application = QCoreApplication::instance();
    const bool release = application && QThread::currentThread() == application->thread();
    QList<Context> released;
    {
        QMutexLocker locker(&mutex);
        const QList<Context> ofThread = release ? contexts.values(thread) : QList<Context>();
        for (auto it = ownedContexts.begin(); it != ownedContexts.end();) {
            if (ofThread.contains(*it)) {
                released.append(*it);
                it = ownedContexts.erase(it);
            } else {
                ++it;
            }
        }
        contexts.remove(thread);
        defaultContexts.remove(thread);
        watchedThreads.remove(thread);
    }
    // The contexts made for a thread go with it: kept until the provider
    // goes they would outlive the display connection at exit.
    for (const Context &entry : released) {
        delete entry.context;
        delete entry.surface;
    }
}

QSurface *ContextProvider::createSurface()
{
    QOffscreenSurface *surface = new QOffscreenSurface();
    surface->create();
    return surface;
}

Context ContextProvider::findContextForThread(QThread *thread, QOpenGLContext *context)
{
    const QList<Context> candidates = getContextsForThread(thread);
    for (const Context &candidate : candidates) {
        if (candidate.context == context)
            return candidate;
    }
    return Context();
}

QList<Context> ContextProvider::getContextsForThread(QThread *thread)
{
    QMutexLocker locker(&mutex);
    // QMultiHash::values(key) lists the newest entry first.
    return contexts.values(thread);
}

void ContextProvider::contextAboutToBeDestroyed(QOpenGLContext *context)
{
    QMutexLocker locker(&mutex);
    for (auto it = contexts.begin(); it != contexts.end();) {
        if (it.value().context == context)
            it = contexts.erase(it);
        else
            ++it;
    }
    // An owned context deleted by someone else is not deleted again; its
    // surface still goes with the provider.
    for (Context &entry : ownedContexts) {
        if (entry.context == context)
            entry.context = nullptr;
    }
    // A default that names a destroyed context would be made current later.
    for (auto it = defaultContexts.begin(); it != defaultContexts.end();) {
        if (it.value() == context)
            it = defaultContexts.erase(it);
        else
            ++it;
    }
}

} // namespace OpenGL
