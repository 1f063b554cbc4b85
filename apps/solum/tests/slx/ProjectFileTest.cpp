#include "ContainerTestSupport.h"

#include "io/slx/LooksFile.h"
#include "io/slx/ProjectCacheFile.h"
#include "io/slx/QuarnFile.h"
#include "io/slx/SolumtintFile.h"
#include "io/slx/SqlProjectFile.h"

#include "model/base/Asset.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Hueloom;
using namespace Hueloom::Solum;
using namespace ContainerTest;

namespace {

template <typename Container>
QString makeContainer(const QString &path)
{
    Container container(path.toStdString());
    std::string error;
    EXPECT_TRUE(container.create(error)) << error;
    return path;
}

ObjectPointer<Asset> assetNamed(const QString &identifier)
{
    ObjectPointer<Asset> asset(new Asset());
    asset->setStringIdentifier(identifier);
    return asset;
}

} // namespace

TEST(SqlProjectFileTest, ChoosesTheContainerByMagic)
{
    QTemporaryDir dir;
    const QString looks = makeContainer<LooksFile>(dir.filePath("a.lks"));
    const QString quarn = makeContainer<QuarnFile>(dir.filePath("a.quarn"));
    const QString project = makeContainer<SolumtintFile>(dir.filePath("a.slx"));

    for (const QString &path : {looks, quarn, project}) {
        SCOPED_TRACE(path.toStdString());
        SqlProjectFile file(path);
        QString error;
        EXPECT_TRUE(file.open(&error, false)) << error.toStdString();
        EXPECT_EQ(file.readMagic(), *reinterpret_cast<const quint32 *>(readAll(path).left(4).constData()));
        EXPECT_EQ(file.version(), 5);
    }

    // A missing file is taken as a project, and opening it says so.
    SqlProjectFile missing(dir.filePath("none.slx"));
    QString error;
    EXPECT_FALSE(missing.open(&error, false));
    EXPECT_EQ(error, "Failed to open file " + dir.filePath("none.slx"));
    EXPECT_EQ(missing.readMagic(), 0u);
    EXPECT_FALSE(missing.isOpen());
}

TEST(SqlProjectFileTest, StoredFilesAndPassNames)
{
    QTemporaryDir dir;
    SqlProjectFile file(makeContainer<SolumtintFile>(dir.filePath("a.slx")));
    EXPECT_TRUE(file.readFile("Project.xml").isNull()) << "closed";
    EXPECT_FALSE(file.writeFile("Project.xml", "x"));
    ASSERT_TRUE(file.open(nullptr, false));

    EXPECT_TRUE(file.readFile("Project.xml").isNull());
    ASSERT_TRUE(file.writeFile("Project.xml", "<a/>"));
    ASSERT_TRUE(file.writeFile("Project.xml", "<b/>"));
    EXPECT_EQ(file.readFile("Project.xml"), QByteArray("<b/>"));
    ASSERT_TRUE(file.writeFile("empty", QByteArray("")));
    EXPECT_TRUE(file.container()->fileExists("empty"));
    EXPECT_TRUE(file.readFile("empty").isNull());
    ASSERT_TRUE(file.writeFile("Project.xml", QByteArray()));
    EXPECT_FALSE(file.container()->fileExists("Project.xml"));

    ASSERT_TRUE(file.writeFile("Views/front/Materials/body/beauty_0007.png", "part"));
    ASSERT_TRUE(file.writeFile("Views/front/Lights/sun/shadow_0012.png", "light"));
    ASSERT_TRUE(file.writeFile("Views/front/ProjectPasses/depth_12345.png", "project"));
    const auto view = assetNamed("front");
    EXPECT_EQ(file.readPartPass(assetNamed("body"), view, 7, "beauty"), QByteArray("part"));
    EXPECT_EQ(file.readLightPass(assetNamed("sun"), view, 12, "shadow"), QByteArray("light"));
    EXPECT_EQ(file.readProjectPass(view, 12345, "depth"), QByteArray("project"));
    EXPECT_TRUE(file.readPartPass(nullptr, view, 7, "beauty").isNull());

    ObjectPointer<Object> texture(new Object());
    texture->setIdentifier(42);
    ASSERT_TRUE(file.writeTexture(texture, "pixels"));
    EXPECT_TRUE(file.container()->fileExists("Textures/42"));
    EXPECT_EQ(file.readTexture(texture.data()), QByteArray("pixels"));
}

TEST(SqlProjectFileTest, OnlyProjectsUpgrade)
{
    QTemporaryDir dir;
    const QString quarn = makeContainer<QuarnFile>(dir.filePath("a.quarn"));
    patch(quarn, 8, bigEndian(3));
    const QByteArray before = readAll(quarn);
    SqlProjectFile file(quarn);
    std::string error;
    EXPECT_FALSE(file.upgrade(error, std::string()));
    EXPECT_EQ(readAll(quarn), before);
    EXPECT_FALSE(file.convert(dir.filePath("b.slx"), 0));

    const QString project = makeContainer<SolumtintFile>(dir.filePath("a.slx"));
    patch(project, 8, bigEndian(4));
    SqlProjectFile old(project);
    ASSERT_TRUE(old.open(nullptr, false));
    EXPECT_EQ(old.version(), 4);
    EXPECT_TRUE(old.upgrade(error, std::string())) << error;
    EXPECT_FALSE(old.isOpen());
    EXPECT_EQ(old.version(), 5);
}

class ProjectCacheFileTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
};

TEST_F(ProjectCacheFileTest, LocationIsPrivateAndNamedByThePathHash)
{
    ProjectCacheFile a("/projects/Chair.slx");
    ProjectCacheFile b("/projects/Chair.slx");
    ProjectCacheFile c("/projects/chair.slx");
    EXPECT_EQ(a.path(), b.path());
    EXPECT_NE(a.path(), c.path());

    quint64 hash = 0;
    for (char byte : QByteArray("/projects/Chair.slx"))
        hash = hash * 65599u + quint8(byte);
    EXPECT_EQ(QFileInfo(a.path()).fileName(), QString::number(hash, 16) + ".cache");

    const QFileInfo folder(QFileInfo(a.path()).absolutePath());
    EXPECT_TRUE(folder.isDir());
    EXPECT_FALSE(folder.absoluteFilePath().startsWith(QDir::tempPath() + "/")) << "never the shared temporary folder";
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
}

TEST_F(ProjectCacheFileTest, CreateOpenAndTextureRows)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("p.slx");
    ProjectCacheFile cache(project);
    QFile::remove(cache.path());
    EXPECT_FALSE(cache.open());
    ASSERT_TRUE(cache.create());
    EXPECT_TRUE(cache.isOpen());
    EXPECT_FALSE(cache.create()) << "already open";

    const quint64 topBit = 0x8000000000000001ull;
    ASSERT_TRUE(cache.writeTextureCache(topBit, 4, 2, 0, 3, 0, 1, 7, 32, 16, false, QByteArray("0123456789abcdef")));
    ASSERT_TRUE(cache.writeTextureCache(5, 1, 1, 0, 0, 0, 0, 1, 8, 1, true, QByteArray("ignored")));
    EXPECT_TRUE(cache.textureExists(topBit));
    EXPECT_FALSE(cache.textureExists(6));

    int w = 0, h = 0, minX = 0, maxX = 0, minY = 0, maxY = 0, format = 0, bpp = 0;
    quint64 rowBytes = 0;
    bool noData = true;
    QByteArray data;
    ASSERT_TRUE(cache.readTextureCache(topBit, w, h, minX, maxX, minY, maxY, format, bpp, rowBytes, noData, data));
    EXPECT_EQ(std::make_tuple(w, h, minX, maxX, minY, maxY, format, bpp), std::make_tuple(4, 2, 0, 3, 0, 1, 7, 32));
    EXPECT_EQ(rowBytes, 16u);
    EXPECT_FALSE(noData);
    EXPECT_EQ(data, QByteArray("0123456789abcdef"));

    QByteArray untouched("keep");
    ASSERT_TRUE(cache.readTextureCache(5, w, h, minX, maxX, minY, maxY, format, bpp, rowBytes, noData, untouched));
    EXPECT_TRUE(noData);
    EXPECT_EQ(untouched, QByteArray("keep"));

    // Same key again replaces the row.
    ASSERT_TRUE(cache.writeTextureCache(5, 9, 9, 0, 0, 0, 0, 1, 8, 1, false, QByteArray("x")));
    ASSERT_TRUE(cache.readTextureCache(5, w, h, minX, maxX, minY, maxY, format, bpp, rowBytes, noData, data));
    EXPECT_EQ(w, 9);
    EXPECT_FALSE(cache.readTextureCache(77, w, h, minX, maxX, minY, maxY, format, bpp, rowBytes, noData, data));

    // Tables as other readers expect them.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(cache.path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, shiftedFileLayerName()),
              SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, value FROM Schema;", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "version");
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)), "1");
    sqlite3_finalize(statement);
    EXPECT_EQ(
        sqlite3_exec(
            db,
            "SELECT id, width, height, minX, maxX, minY, maxY, format, bitsPerPixel, rowBytes, data FROM TextureCache;",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(ProjectCacheFileTest, OtherSchemaVersionIsReplaced)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("q.slx");
    {
        ProjectCacheFile cache(project);
        QFile::remove(cache.path());
        ASSERT_TRUE(cache.create());
        ASSERT_TRUE(cache.writeTextureCache(1, 1, 1, 0, 0, 0, 0, 1, 8, 1, false, QByteArray("x")));
    }
    {
        ProjectCacheFile cache(project);
        sqlite3 *db = nullptr;
        ASSERT_EQ(
            sqlite3_open_v2(cache.path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, shiftedFileLayerName()),
            SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE Schema SET value = '2';", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        EXPECT_FALSE(cache.open());
        EXPECT_FALSE(cache.isOpen());
        ASSERT_TRUE(cache.create());
        EXPECT_FALSE(cache.textureExists(1)) << "the new cache starts empty";
    }
    ProjectCacheFile reopened(project);
    EXPECT_TRUE(reopened.open());
}
