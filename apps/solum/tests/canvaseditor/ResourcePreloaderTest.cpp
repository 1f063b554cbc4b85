/*
 * Checks the background loading of resources: which thread and GL context a load runs with, in
 * what order, and what happens to the queue at shutdown. A provider stands in for the real loader,
 * records the loads on the worker thread and hands the records to the test thread under a mutex. A
 * semaphore in that provider lets a test stop the worker in the middle of a load, so that the
 * queue behind it can be examined. Tests close this gate before the first preload and open it
 * again afterwards.
 */
#include "CanvasTestSupport.h"

#include "model/base/Link.h"
#include "model/base/Texture.h"
#include "renderer/opengl/ContextProvider.h"
#include "ui/canvas/ResourcePreloader.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <chrono>
#include <thread>

using namespace CanvasTest;
using Hueloom::Canvas::UI::ResourcePreloader;

namespace {

// Loads a picture for every resource and records on which thread, with
// which GL context current, and in which order; the first load may be held
// until the test lets it go.
class RecordingProvider : public MemoryProvider
{
public:
    struct Load
    {
        QString name;
        QThread *thread = nullptr;
        QOpenGLContext *context = nullptr;
        // True only if a context was current and a GL query went through it without an error.
        bool glAnswers = false;
    };

    // Returns a copy taken under the lock, because the worker may be appending at the same time.
    QList<Load> loads()
    {
        QMutexLocker locker(&mutex);
        return recorded;
    }

    // Each load takes one permit and does not give it back. With 1000 of them loads pass freely; a
    // test that takes all 1000 stops the next load until it releases them.
    QSemaphore gate{1000};

protected:
    Hueloom::Brookhold::AssetLoader::EErrors loadAsset(Resource &resource, Hueloom::AssetSP &asset, QString &, bool,
                                                       Hueloom::IProgressListener *) override
    {
        // Waits before anything is recorded, so a held load does not show up in the records yet.
        gate.acquire();
        Load load;
        load.name = resource.stringIdentifier();
        load.thread = QThread::currentThread();
        // A loader that makes textures finds the thread's own context.
        OpenGL::ScopedGLContext scope;
        load.context = QOpenGLContext::currentContext();
        if (load.context) {
            GLint viewport[4] = {0, 0, 0, 0};
            // A plain query whose only purpose is to show that the context really works on this
            // thread.
            load.context->functions()->glGetIntegerv(GL_VIEWPORT, viewport);
            load.glAnswers = load.context->functions()->glGetError() == GL_NO_ERROR;
        }
        {
            // The lock covers just the append and is not held while waiting at the gate, so the
            // test can read the records at that time.
            QMutexLocker locker(&mutex);
            recorded.append(load);
        }
        asset = Hueloom::AssetSP(new Hueloom::Texture());
        return Hueloom::Brookhold::AssetLoader::Success;
    }

private:
    QMutex mutex;
    QList<Load> recorded;
};

class PreloaderFixture : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        // The plain pointer is kept so that tests can reach the gate and the records.
        provider = new RecordingProvider();
        repository->setAsset(provider, false);
    }

    // An image resource that is not loaded yet.
    ResourceSP unloaded(const QString &name)
    {
        // The null asset is what leaves the resource unloaded.
        return ResourceTypeInfo::createResource(ObjectSP(projectFolder), ResourceType_Image, nullptr, name, false,
                                                false, -1, false);
    }

    RecordingProvider *provider = nullptr;
};

} // namespace

TEST_F(PreloaderFixture, WorkerLoadsInOrderOnItsOwnThreadWithItsOwnContext)
{
    const ResourceSP a = unloaded(QStringLiteral("a.png"));
    const ResourceSP b = unloaded(QStringLiteral("b.png"));
    const ResourceSP target = unloaded(QStringLiteral("target.png"));
    auto *link = new Hueloom::Link(nullptr);
    link->setLinkTarget(QStringLiteral("/Repo/Proj/target.png"));
    const ResourceSP toTarget = ResourceTypeInfo::createResource(ObjectSP(projectFolder), ResourceType_Link, link,
                                                                 QStringLiteral("link"), false, false, -1, false);
    // Makes sure the link resolves before the worker depends on it.
    ASSERT_EQ(toTarget->referenceFinalTarget().data(), target.data());
    const ResourceSP loaded
        = addChild(projectFolder, QStringLiteral("loaded.png"), ResourceType_Image, new Hueloom::Texture());

    auto preloader = std::make_unique<ResourcePreloader>();
    EXPECT_EQ(ResourcePreloader::instance(), preloader.get());
    EXPECT_EQ(preloader->thread()->objectName(), QStringLiteral("ResourcePreloader"));
    QOpenGLContext *own = OpenGL::ContextProvider::Instance().defaultContext(preloader->thread());
    ASSERT_NE(own, nullptr);

    // Held at the first load, so that the rest waits in the queue.
    provider->gate.acquire(1000);
    // The worker takes this one out of the queue and stops at the gate. The wait gives it time to
    // do so; otherwise a would still be counted as queued below.
    preloader->preload(a);
    QTest::qWait(50);
    preloader->preload(b);
    preloader->preload(b);
    preloader->preload(loaded);
    preloader->preload(toTarget);
    preloader->preload(ObjectPointer<Resource>());
    EXPECT_EQ(preloader->thread()->queuedCount(), 2) << "b once, the link; nothing for the loaded one or null";
    provider->gate.release(1000);
    // The target is last in the queue, so once it is loaded, a and b are done as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return target->isLoaded(); }, 5000));

    const QList<RecordingProvider::Load> loads = provider->loads();
    // Three loads for six requests: the repeated b, the loaded resource and the null pointer add
    // none.
    ASSERT_EQ(loads.size(), 3);
    EXPECT_EQ(loads[0].name, QStringLiteral("a.png"));
    EXPECT_EQ(loads[1].name, QStringLiteral("b.png"));
    EXPECT_EQ(loads[2].name, QStringLiteral("target.png")) << "a link loads what it points to";
    for (const RecordingProvider::Load &load : loads) {
        EXPECT_EQ(load.thread, preloader->thread());
        // It must be the context registered for the worker's thread, not the one of the test's
        // thread.
        EXPECT_EQ(load.context, own);
        EXPECT_TRUE(load.glAnswers);
    }
    EXPECT_TRUE(a->isLoaded());
    EXPECT_TRUE(b->isLoaded());
    // Already loaded now: nothing more is queued.
    preloader->preload(a);
    EXPECT_EQ(preloader->thread()->queuedCount(), 0);
}

TEST_F(PreloaderFixture, ShutDownWhileWaitingIsPromptAndDropsWhatIsQueued)
{
    QElapsedTimer clock;
    {
        ResourcePreloader preloader;
        // Lets the worker reach its idle wait, the state from which it has to wake up to end.
        QTest::qWait(50);
        // Started last in the block, so the time measured is that of the destructor.
        clock.start();
    }
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(ResourcePreloader::instance(), nullptr);

    // A load in progress is finished, what is still queued is dropped.
    const ResourceSP a = unloaded(QStringLiteral("a.png"));
    const ResourceSP b = unloaded(QStringLiteral("b.png"));
    provider->gate.acquire(1000);
    auto preloader = std::make_unique<ResourcePreloader>();
    preloader->preload(a);
    // By now a is held at the gate, so b stays in the queue.
    QTest::qWait(50);
    preloader->preload(b);
    // The reset below waits for the load in progress and blocks this thread, so another one has to
    // open the gate. The 200 ms let the shutdown begin while a is still held.
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        provider->gate.release(1000);
    });
    preloader.reset();
    // A std::thread has to be joined before it is destroyed, or the program is terminated.
    releaser.join();
    EXPECT_TRUE(a->isLoaded());
    EXPECT_FALSE(b->isLoaded());
}
