#include "model/brookhold/ThumbnailProvider.h"
#include "LibraryTestEnvironment.h"
#include "io/slx/SolumtintFile.h"
#include "io/slx/SqlProjectFile.h"
#include "model/base/Asset.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceProvider.h"
#include "model/brookhold/ResourceTypeInfo.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

using namespace Hueloom;
using namespace Hueloom::Brookhold;

namespace {

QIcon filled(const QColor &color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    return QIcon(QPixmap::fromImage(image));
}

QColor colorOf(const QIcon &icon)
{
    return icon.isNull() ? QColor() : QColor(icon.pixmap(QSize(8, 8)).toImage().pixel(2, 2));
}

// A provider whose thumbnails are of the colour set last; it serves no assets.
class ColourProvider : public ResourceProvider
{
public:
    QString typeId() const override { return QStringLiteral("colour"); }
    QString getStringIdForPath(const QString &) override { return QString(); }
    ResourceSP findResourceByPath(const QString &) override { return ResourceSP(); }
    std::atomic<QRgb> colour{qRgb(255, 0, 0)};

protected:
    AssetLoader::EErrors loadAsset(Resource &, AssetSP &, QString &error, bool, IProgressListener *) override
    {
        error = QStringLiteral("nothing stored");
        return AssetLoader::EErrors(-1);
    }
    AssetLoader::EErrors saveAsset(Resource &, QString &, bool, IProgressListener *) override
    {
        return AssetLoader::Success;
    }
    QIcon loadThumbnail(const Resource &) override { return filled(QColor(colour.load())); }
    void createAsset(Resource &) override { }
    void removeAsset(Resource &) override { }
    void commitChildRemovals(const QString &) override { }
};

// Signals may come before the wait starts: counts, not single waits.
bool waitForCount(QSignalSpy &spy, int count)
{
    for (int i = 0; i < 100 && spy.count() < count; ++i)
        spy.wait(50);
    return spy.count() >= count;
}

int workerThreadsNow()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "ThumbnailProvid")
            ++count;
    }
    return count;
}

// The worker names itself once it runs.
int workerThreads(int expected)
{
    for (int i = 0; i < 200 && workerThreadsNow() != expected; ++i)
        QTest::qWait(10);
    return workerThreadsNow();
}

class ThumbnailProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.isValid());
        ASSERT_TRUE(m_cache.isValid());
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
        LibraryTest::useIsolatedSettings(m_settings, QStringLiteral("ThumbnailTest"));
        LibraryTest::registerBuiltInTypesOnce();
        LibraryTest::createSingletons(true);
        ThumbnailProvider::CreateSingleton();
    }
    void TearDown() override
    {
        ThumbnailProvider::DestroySingleton();
        LibraryTest::destroySingletons(true);
    }

    ThumbnailProvider &provider() { return ThumbnailProvider::Instance(); }

    QString writeImage(const QString &name, const QColor &color)
    {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = m_files.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QTemporaryDir m_settings;
    QTemporaryDir m_cache;
    QTemporaryDir m_files;
};

} // namespace

TEST_F(ThumbnailProviderTest, OneWorkerThreadThatEndsWithTheProvider)
{
    EXPECT_EQ(workerThreads(1), 1);
    // Ending with requests queued ends the worker after its current one.
    for (int i = 0; i < 20; ++i)
        provider().provideThumbnailFor(writeImage(QStringLiteral("q%1.png").arg(i), Qt::gray));
    ThumbnailProvider::DestroySingleton();
    EXPECT_EQ(workerThreads(0), 0); // the kernel drops a joined thread's entry a moment later
    ThumbnailProvider::CreateSingleton();
    EXPECT_EQ(workerThreads(1), 1);
}

// At most 100 file thumbnails are kept; the 101st drops the one used least
// recently, and a cached one is answered without asking the worker.
TEST_F(ThumbnailProviderTest, FileCacheKeepsTheHundredMostRecentlyUsed)
{
    QSignalSpy ready(&provider(), &ThumbnailProvider::fileThumbnailReady);
    QStringList paths;
    for (int i = 0; i <= 100; ++i)
        paths << writeImage(QStringLiteral("image%1.png").arg(i), QColor(i, 0, 255 - i));
    for (int i = 0; i < 100; ++i) {
        const QIcon first = provider().provideThumbnailFor(paths[i]);
        EXPECT_FALSE(first.isNull());
    }
    ASSERT_TRUE(waitForCount(ready, 100)) << ready.count();
    ASSERT_EQ(ready.count(), 100);
    EXPECT_EQ(provider().fileThumbnailCacheSize(), 100);
    EXPECT_EQ(colorOf(ready.at(0).at(1).value<QIcon>()), QColor(0, 0, 255));

    // Using the first one makes the second the least recently used.
    EXPECT_EQ(colorOf(provider().provideThumbnailFor(paths[0])), QColor(0, 0, 255));
    provider().provideThumbnailFor(paths[100]);
    ASSERT_TRUE(waitForCount(ready, 101));
    EXPECT_EQ(ready.count(), 101);
    EXPECT_EQ(provider().fileThumbnailCacheSize(), 100);
    EXPECT_TRUE(provider().isFileThumbnailCached(paths[0]));
    EXPECT_TRUE(provider().isFileThumbnailCached(paths[100]));
    EXPECT_FALSE(provider().isFileThumbnailCached(paths[1]));
    QTest::qWait(100);
    EXPECT_EQ(ready.count(), 101) << "nothing more was queued";

    // One pushed out is queued again: the caller gets the file-system icon at
    // once and the picture comes from the worker.
    EXPECT_NE(colorOf(provider().provideThumbnailFor(paths[1])), QColor(1, 0, 254));
    ASSERT_TRUE(waitForCount(ready, 102));
    EXPECT_EQ(ready.at(101).at(0).toString(), paths[1]);
    EXPECT_EQ(colorOf(ready.at(101).at(1).value<QIcon>()), QColor(1, 0, 254));
    EXPECT_TRUE(provider().isFileThumbnailCached(paths[1]));

    // A text file is worked on but gets no thumbnail.
    QFile text(m_files.path() + "/notes.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain");
    text.close();
    provider().provideThumbnailFor(text.fileName());
    EXPECT_FALSE(ready.wait(300));
}

// Thumbnails are kept on disk in a folder only the user may enter, named so
// that nothing of the file's path appears there; a later provider's worker
// answers from them until the file changes, never the caller's thread.
TEST_F(ThumbnailProviderTest, StoredThumbnailsLiveInThePrivateCacheFolder)
{
    const QString path = writeImage(QStringLiteral("stored.png"), QColor(10, 200, 30));
    {
        QSignalSpy ready(&provider(), &ThumbnailProvider::fileThumbnailReady);
        provider().provideThumbnailFor(path);
        ASSERT_TRUE(waitForCount(ready, 1));
    }
    const QString folder = ThumbnailProvider::cacheFolder();
    EXPECT_TRUE(folder.startsWith(m_cache.path()));
    const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                         | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(folder).permissions() & all,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QStringList stored = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_FALSE(stored.first().contains("stored"));
    const QFileInfo storedFile(folder + "/" + stored.first());
    EXPECT_EQ(storedFile.permissions() & all, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Other pixels under a time older than the stored picture's: only the
    // store can answer green.
    const auto restartWithFileAt = [&](const QColor &color, const QDateTime &modified) {
        ThumbnailProvider::DestroySingleton();
        writeImage(QStringLiteral("stored.png"), color);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        file.close();
        ThumbnailProvider::CreateSingleton();
    };
    restartWithFileAt(QColor(200, 10, 30), storedFile.lastModified().addSecs(-60));
    {
        QSignalSpy ready(&provider(), &ThumbnailProvider::fileThumbnailReady);
        EXPECT_NE(colorOf(provider().provideThumbnailFor(path)), QColor(10, 200, 30));
        ASSERT_TRUE(waitForCount(ready, 1));
        EXPECT_EQ(colorOf(ready.at(0).at(1).value<QIcon>()), QColor(10, 200, 30));
        EXPECT_EQ(colorOf(provider().provideThumbnailFor(path)), QColor(10, 200, 30));
    }

    // A file changed after its picture was stored is read anew.
    restartWithFileAt(QColor(200, 10, 30), storedFile.lastModified().addSecs(60));
    QSignalSpy ready(&provider(), &ThumbnailProvider::fileThumbnailReady);
    provider().provideThumbnailFor(path);
    ASSERT_TRUE(waitForCount(ready, 1));
    EXPECT_EQ(colorOf(ready.at(0).at(1).value<QIcon>()), QColor(200, 10, 30));
}

// A resource whose picture changes gets the new one: a request made after
// the change is answered from the changed state.
TEST_F(ThumbnailProviderTest, ResourceGetsTheNewPictureAfterAChange)
{
    RepositorySP repository(new Repository());
    auto *colours = new ColourProvider();
    repository->setAsset(colours, false);
    repository->setStringIdentifier(QStringLiteral("Colours"));
    repository->insertToParent(&Manager::Instance(), -1, false);
    const ResourceSP resource = ResourceTypeInfo::createResource(ObjectSP(repository.data()), ResourceType_Image,
                                                                 nullptr, "swatch.png", false, false, -1, false);
    ASSERT_TRUE(resource);

    // Not loaded: a generic icon at once, the repository's thumbnail later.
    QSignalSpy changed(resource.data(), &Object::thumbnailChanged);
    const QIcon first = provider().provideThumbnailFor(resource);
    EXPECT_FALSE(first.isNull());
    ASSERT_TRUE(waitForCount(changed, 1));
    EXPECT_EQ(colorOf(resource->thumbnail()), QColor(255, 0, 0));

    colours->colour = qRgb(0, 0, 255);
    provider().provideThumbnailFor(resource);
    ASSERT_TRUE(waitForCount(changed, 2));
    EXPECT_EQ(colorOf(resource->thumbnail()), QColor(0, 0, 255));

    // Loaded with a thumbnail of its own: that one, at once, and after a
    // change of the asset's picture the new one.
    const AssetSP asset(new Asset());
    asset->setThumbnail(filled(Qt::green));
    resource->setAsset(asset.data(), false);
    EXPECT_EQ(colorOf(provider().provideThumbnailFor(resource)), QColor(Qt::green));
    asset->setThumbnail(filled(Qt::yellow));
    EXPECT_EQ(colorOf(resource->thumbnail()), QColor(Qt::yellow));
    asset->setThumbnail(filled(Qt::cyan));
    EXPECT_EQ(colorOf(resource->thumbnail()), QColor(Qt::cyan));
    repository->removeFromParent();
}

// A 3D project's file shows the picture stored in it; one saved without a
// picture keeps the generic icon.
TEST_F(ThumbnailProviderTest, AThreeDProjectFileShowsItsStoredPicture)
{
    const auto project = [&](const QString &name, const QColor &colour) {
        const QString path = m_files.path() + QLatin1Char('/') + name;
        {
            Solum::SolumtintFile container(path.toStdString());
            std::string error;
            EXPECT_TRUE(container.create(error)) << error;
        }
        if (colour.isValid()) {
            QImage picture(36, 20, QImage::Format_ARGB32);
            picture.fill(colour);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            Solum::SqlProjectFile file(path);
            QString error;
            EXPECT_TRUE(file.open(&error, false)) << error.toStdString();
            EXPECT_TRUE(file.writeFile(QStringLiteral("thumbnail.png"), bytes));
        }
        return path;
    };
    const QString car = project(QStringLiteral("car.slx"), QColor(20, 160, 90));
    const QString bare = project(QStringLiteral("bare.slx"), QColor());

    QSignalSpy ready(&provider(), &ThumbnailProvider::fileThumbnailReady);
    EXPECT_FALSE(provider().provideThumbnailFor(car).isNull()) << "a generic icon at once";
    ASSERT_TRUE(waitForCount(ready, 1));
    EXPECT_EQ(ready.first().first().toString(), car);
    EXPECT_EQ(colorOf(ready.first().at(1).value<QIcon>()), QColor(20, 160, 90));
    EXPECT_EQ(colorOf(provider().provideThumbnailFor(car)), QColor(20, 160, 90)) << "then from the cache";

    provider().provideThumbnailFor(bare);
    EXPECT_FALSE(ready.wait(300));
    EXPECT_FALSE(provider().isFileThumbnailCached(bare));

    // The same file as a resource of a folder repository, as the browsers show it.
    RepositorySP repository(
        qobject_cast<Repository *>(ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr).data()));
    auto *disk = new DiskRepository();
    repository->setAsset(disk, false);
    repository->setStringIdentifier(QStringLiteral("Models"));
    disk->setDirectoryPath(m_files.path(), true);
    disk->setEnabled(true);
    repository->insertToParent(&Manager::Instance(), -1, false);
    ResourceSP resource;
    for (int i = 0; i < 200 && !resource; ++i) {
        for (const ResourceSP &child : repository->childResources())
            if (child->stringIdentifier() == QStringLiteral("car.slx"))
                resource = child;
        if (!resource)
            QTest::qWait(10);
    }
    ASSERT_TRUE(resource);
    QSignalSpy changed(resource.data(), &Object::thumbnailChanged);
    provider().provideThumbnailFor(resource);
    ASSERT_TRUE(waitForCount(changed, 1));
    EXPECT_EQ(colorOf(resource->thumbnail()), QColor(20, 160, 90));
    repository->removeFromParent();
}
