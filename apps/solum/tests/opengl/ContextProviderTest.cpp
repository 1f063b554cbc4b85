/*
 * Drives the process-wide context provider, and the scoped guard that enters a thread's default
 * context, with real Qt contexts. The tests share one provider whose tables outlast them, so state
 * is kept apart by using separate thread objects as keys. A typical check creates or registers a
 * context, reads the default back, then changes or destroys it and reads again. The guard tests
 * work on the calling thread and compare the current context before, inside and after a scope.
 */
#include "GLTestSupport.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPointer>
#include <QThread>

#include <memory>
#include <thread>
#include <vector>

using OpenGL::Context;
using OpenGL::ContextNotFoundException;
using OpenGL::ContextProvider;
using OpenGL::ScopedGLContext;

namespace {

ContextProvider &provider()
{
    return ContextProvider::Instance();
}

// The provider keeps its tables per thread object for good, so every test
// gets a thread object whose address no earlier test has used.
QThread *freshThread()
{
    // Holding the objects until the process ends keeps the allocator from giving a later test the
    // same address. Growth of the vector moves only the owning pointers, so pointers returned
    // earlier stay valid.
    static std::vector<std::unique_ptr<QThread>> threads;
    threads.push_back(std::make_unique<QThread>());
    return threads.back().get();
}

// A context of the share group made outside the provider, as the Qt Quick
// scene graph makes its own.
struct ForeignContext
{
    ForeignContext()
    {
        surface.create();
        context = std::make_unique<QOpenGLContext>();
        // The share context must be set before create(), which is when Qt reads it.
        context->setShareContext(QOpenGLContext::globalShareContext());
        context->create();
    }
    // The pair owns nothing, so this object must outlive its use. The cast is needed because a
    // const method sees the surface as const.
    Context pair() const { return Context{context.get(), const_cast<QOffscreenSurface *>(&surface)}; }

    // Declared before the context so that it is destroyed after it; members go in reverse order.
    QOffscreenSurface surface;
    std::unique_ptr<QOpenGLContext> context;
};

} // namespace

TEST(ContextProvider, CreateContextReturnsTheThreadsDefaultOnEveryCall)
{
    QThread &worker = *freshThread();
    const Context first = provider().createContext(&worker);
    ASSERT_NE(first.context, nullptr);
    EXPECT_NE(first.surface, nullptr);
    EXPECT_EQ(first.context->thread(), &worker);
    EXPECT_EQ(first.context->shareContext(), QOpenGLContext::globalShareContext());
    EXPECT_EQ(provider().defaultContext(&worker), first.context);

    const Context second = provider().createContext(&worker);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(provider().threadHasContext(&worker, first.context));
}

TEST(ContextProvider, MakeCurrentOnAThreadWithoutContextCreatesItsDefault)
{
    QOpenGLContext *made = nullptr;
    QOpenGLContext *current = nullptr;
    QOpenGLContext *recorded = nullptr;
    // A plain std::thread, so Qt has to adopt it. Results go into locals that are read after
    // join(), which also orders the writes before the reads.
    std::thread worker([&]() {
        made = provider().makeCurrent();
        current = QOpenGLContext::currentContext();
        // Null means the calling thread, so this has to be asked on the worker itself.
        recorded = provider().defaultContext(nullptr);
        if (current)
            current->doneCurrent();
    });
    worker.join();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(current, made);
    EXPECT_EQ(recorded, made);
}

TEST(ContextProvider, RegisteredContextsKeepTheFirstAsDefaultUntilChanged)
{
    QThread &thread = *freshThread();
    ForeignContext first;
    ForeignContext second;

    provider().registerContext(&thread, Context());
    EXPECT_EQ(provider().defaultContext(&thread), nullptr);

    provider().registerContext(&thread, first.pair());
    provider().registerContext(&thread, first.pair());
    provider().registerContext(&thread, second.pair());
    EXPECT_EQ(provider().defaultContext(&thread), first.context.get());
    EXPECT_TRUE(provider().threadHasContext(&thread, second.context.get()));

    provider().setDefaultContext(&thread, second.context.get());
    EXPECT_EQ(provider().defaultContext(&thread), second.context.get());
    // The new default comes back with the surface it was registered with, and no further context
    // is made.
    EXPECT_EQ(provider().createContext(&thread), second.pair());
}

TEST(ContextProvider, UnknownContextsAreRefusedWithTheirMessages)
{
    QThread &thread = *freshThread();
    ForeignContext stranger;
    EXPECT_FALSE(provider().threadHasContext(&thread, stranger.context.get()));

    try {
        provider().setDefaultContext(&thread, stranger.context.get());
        FAIL() << "no exception";
    } catch (const ContextNotFoundException &error) {
        EXPECT_STREQ(error.what(), "Cannot find context for thread");
    }
    EXPECT_EQ(provider().defaultContext(&thread), nullptr);

    QOpenGLContext *before = QOpenGLContext::currentContext();
    try {
        provider().makeCurrent(stranger.context.get());
        FAIL() << "no exception";
    } catch (const ContextNotFoundException &error) {
        EXPECT_STREQ(error.what(), "Cannot find requested context!");
    }
    EXPECT_EQ(QOpenGLContext::currentContext(), before);
}

TEST(ContextProvider, NullDefaultMakesTheNextCreateContextMakeANewOne)
{
    QThread &thread = *freshThread();
    const Context first = provider().createContext(&thread);
    provider().setDefaultContext(&thread, nullptr);
    EXPECT_EQ(provider().defaultContext(&thread), nullptr);

    const Context second = provider().createContext(&thread);
    ASSERT_NE(second.context, nullptr);
    EXPECT_NE(second.context, first.context);
    EXPECT_EQ(provider().defaultContext(&thread), second.context);
}

TEST(ContextProvider, DestroyedContextIsForgottenAndNoLongerTheDefault)
{
    QThread &thread = *freshThread();
    auto foreign = std::make_unique<ForeignContext>();
    QOpenGLContext *context = foreign->context.get();
    provider().registerContext(&thread, foreign->pair());
    ASSERT_EQ(provider().defaultContext(&thread), context);

    // No call tells the provider about this; it has to notice the destruction itself.
    foreign.reset();
    EXPECT_FALSE(provider().threadHasContext(&thread, context));
    EXPECT_EQ(provider().defaultContext(&thread), nullptr);
    // The thread gets a fresh context instead of the destroyed one.
    const Context replacement = provider().createContext(&thread);
    // Compared with null and not with the old address, which the allocator may use again.
    EXPECT_NE(replacement.context, nullptr);
    EXPECT_EQ(provider().defaultContext(&thread), replacement.context);
}

// A thread's own context is made on the thread and goes when the thread
// object does, not with the provider at the end of the program.
TEST(ContextProvider, AThreadsOwnContextGoesWithTheThread)
{
    // Not taken from freshThread(), because this test has to destroy the thread object itself.
    auto thread = std::make_unique<QThread>();
    // QPointer turns null when the context is destroyed, which makes its end visible here.
    QPointer<QOpenGLContext> made;
    // The direct connection runs the lambda on the new thread, which emits started. The thread
    // object belongs to the creating thread, so a queued call would run there instead.
    QObject::connect(
        thread.get(), &QThread::started, thread.get(),
        [&made]() {
            made = provider().makeCurrent();
            if (made)
                made->doneCurrent();
            QThread::currentThread()->quit();
        },
        Qt::DirectConnection);
    thread->start();
    ASSERT_TRUE(thread->wait(30000));
    // The thread has finished, yet the context is still there: it goes with the thread object, not
    // with the end of the run.
    ASSERT_FALSE(made.isNull());
    QThread *gone = thread.get();
    thread.reset();
    EXPECT_TRUE(made.isNull());
    EXPECT_EQ(provider().defaultContext(gone), nullptr);
}

// Contexts made ahead on helper threads serve the worker threads that ask
// next as a context made on the spot would: valid, sharing, on the worker's
// thread and usable there. The asking thread's own context and any asked for
// once they are used up are made as before.
TEST(ContextProvider, PreparedContextsServeTheWorkerThreadsThatAskNext)
{
    // Two are prepared and three asked for, so the last worker's context is made once the supply
    // is used up.
    provider().prepareContexts(2);
    QThread *own = QThread::currentThread();
    std::vector<std::unique_ptr<QThread>> workers;
    std::vector<Context> contexts;
    // Holds char and not bool, since a vector of bool has no addressable elements for the workers
    // to write to.
    std::vector<char> rendered;
    for (int i = 0; i < 3; ++i) {
        workers.push_back(std::make_unique<QThread>());
        contexts.push_back(provider().createContext(workers.back().get()));
        rendered.push_back(0);
    }
    for (size_t i = 0; i < workers.size(); ++i) {
        const Context &pair = contexts[i];
        ASSERT_NE(pair.context, nullptr);
        EXPECT_NE(pair.surface, nullptr);
        EXPECT_TRUE(pair.context->isValid());
        EXPECT_EQ(pair.context->thread(), workers[i].get());
        EXPECT_EQ(pair.context->shareContext(), QOpenGLContext::globalShareContext());
        EXPECT_EQ(provider().defaultContext(workers[i].get()), pair.context);
        QThread *worker = workers[i].get();
        // Taken after the vector has stopped growing, so the address stays valid. Each worker
        // writes its own byte, which is read after wait().
        char *done = &rendered[i];
        QObject::connect(
            worker, &QThread::started, worker,
            [pair, done]() {
                if (pair.context->makeCurrent(pair.surface)) {
                    *done = QOpenGLContext::currentContext() == pair.context;
                    pair.context->doneCurrent();
                }
                QThread::currentThread()->quit();
            },
            Qt::DirectConnection);
        worker->start();
    }
    for (size_t i = 0; i < workers.size(); ++i) {
        ASSERT_TRUE(workers[i]->wait(30000));
        EXPECT_TRUE(rendered[i]) << "worker " << i;
    }
    EXPECT_EQ(QThread::currentThread(), own);
}

TEST(ScopedGLContext, NestedGuardsEnterOnceAndRestoreWhatWasCurrent)
{
    // Made before the outside context is registered, so that the registration below does not take
    // over as default.
    QOpenGLContext *threadDefault = provider().createContext(nullptr).context;
    ASSERT_NE(threadDefault, nullptr);
    ForeignContext outside;
    provider().registerContext(QThread::currentThread(), outside.pair());
    ASSERT_TRUE(outside.context->makeCurrent(&outside.surface));
    ASSERT_NE(threadDefault, outside.context.get());
    {
        ScopedGLContext outer;
        EXPECT_EQ(QOpenGLContext::currentContext(), threadDefault);
        {
            ScopedGLContext inner;
            EXPECT_EQ(QOpenGLContext::currentContext(), threadDefault);
        }
        // The inner guard found its context current and did nothing.
        EXPECT_EQ(QOpenGLContext::currentContext(), threadDefault);
    }
    EXPECT_EQ(QOpenGLContext::currentContext(), outside.context.get());
    outside.context->doneCurrent();
}

TEST(ScopedGLContext, SavedContextDestroyedMeanwhileIsNotRestored)
{
    auto outside = std::make_unique<ForeignContext>();
    ASSERT_TRUE(outside->context->makeCurrent(&outside->surface));
    {
        ScopedGLContext guard;
        EXPECT_EQ(QOpenGLContext::currentContext(), provider().defaultContext(nullptr));
        // The guard holds this as the context to return to, while the thread's default is current.
        outside.reset();
    }
    // With the saved context gone, leaving the scope ends with nothing current.
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}
