/*
 * Checks how deep folder paths may go when they come from files, and that the resource tree itself
 * copes with far deeper ones. The first test runs collections and palettes through one table: each
 * file has a plain row, a row with a path of the given depth and another plain row, and the
 * resulting tree and log show whether the middle one was kept. The second test skips the loaders
 * and creates a thousand nested folders directly on a directory resource.
 */
#include "RepositoryFixture.h"
#include "TreeDump.h"

#include "io/brookhold/CollectionLoader.h"
#include "io/brookhold/PaletteLoader.h"

#include "LogRecorder.h"

#include <QBuffer>

using namespace ColourTest;

namespace {

// Folder paths in collection names and palette categories come from files;
// a path of thousands of levels once took minutes and then the stack.
class DeepFolderPathTest : public RepositoryFixture
{
protected:
    void SetUp() override
    {
        RepositoryFixture::SetUp();
        repository = addRepository(QStringLiteral("Repo"));
    }

    // Asset and error are local and dropped, since the tests judge a load by its return value, the
    // resource tree and the log.
    AssetLoader::EErrors load(AssetLoader &loader, const ResourceSP &resource, const QByteArray &data,
                              const QString &path)
    {
        QByteArray bytes = data;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        AssetSP asset;
        QString error;
        return loader.loadResource(resource.data(), buffer, path, asset, error, false, nullptr);
    }

    // Counts slashes before the arrow: "f/f/leaf -> ../x.png" gives 2, although the target has a
    // slash too. Palette entries go through the same function.
    static int depthOf(const QString &entry)
    {
        // The last name of each entry's path is the leaf, the rest its
        // folders; a link's target after " -> " does not count.
        return entry.section(QStringLiteral(" -> "), 0, 0).count(QLatin1Char('/'));
    }

    RepositorySP repository;
};

// Gives a path of the wanted number of levels without a trailing slash: folders(3) is "f/f/f" and
// folders(1) is "f". The depth has to be at least 1.
QByteArray folders(int depth)
{
    return QByteArray("f/").repeated(depth - 1) + "f";
}

struct Case
{
    const char *name;
    bool collection;
    int depth;
    bool kept;
};

} // namespace

TEST_F(DeepFolderPathTest, PathsDeeperThanTheLimitAreSkippedWithAWarning)
{
    // 64 levels are the last accepted depth and 65 the first refused, for both loaders. The 12000
    // level cases make sure that a refused path costs neither much time nor stack.
    const Case cases[] = {
        {"collection at the limit", true, 64, true},
        {"collection one deeper", true, 65, false},
        {"collection of twelve thousand levels", true, 12000, false},
        {"palette at the limit", false, 64, true},
        {"palette one deeper", false, 65, false},
        {"palette of twelve thousand levels", false, 12000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Derived from the case name, so every case gets a resource of its own below the shared
        // repository.
        const QString id = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_'));
        const ResourceSP resource = addChild(ResourceSP(repository.data()), id + (c.collection ? ".hgr" : ".hsw"),
                                             c.collection ? ResourceType_Collection : ResourceType_Palette);
        // The two loaders log under different categories, so the recorder has to follow the case.
        HueloomTest::LogRecorder log(c.collection ? "IO.Loader.Collection" : "IO.Loader.Palette");

        // The deep row sits between two plain ones, which load either way.
        QStringList dump;
        if (c.collection) {
            CollectionLoader loader;
            ASSERT_EQ(load(loader, resource,
                           "name,filePath\nfirst,x.png\n" + folders(c.depth) + "/leaf,x.png\nlast,x.png\n",
                           "/data/Repo/" + id + ".hgr"),
                      AssetLoader::Success);
            dump = TestSupport::dumpTree(resource, &TestSupport::linkLeaf);
        } else {
            PaletteLoader loader;
            ASSERT_EQ(load(loader, resource,
                           "category,name,r,g,b\n,first,1,2,3\n" + folders(c.depth) + ",deep,1,2,3\n,last,1,2,3\n",
                           "/data/Repo/" + id + ".hsw"),
                      AssetLoader::Success);
            dump = TestSupport::dumpTree(resource, &TestSupport::swatchLeaf);
        }

        int deepest = 0;
        for (const QString &entry : dump)
            deepest = qMax(deepest, depthOf(entry));
        // A row that is too deep is dropped whole; cutting it to 64 levels would still give three
        // entries. The message is limited to 400 characters because a path of 12000 levels alone
        // has 23999.
        EXPECT_EQ(dump.size(), c.kept ? 3 : 2) << dump.join(QLatin1Char('\n')).left(400).toStdString();
        // The plain rows sit directly below the resource and count as depth 0, so anything above 0
        // comes from the deep row.
        EXPECT_EQ(deepest, c.kept ? c.depth : 0);
        EXPECT_EQ(log.countContaining("deeper than 64 levels"), c.kept ? 0 : 1);
    }
}

TEST_F(DeepFolderPathTest, NestedFoldersAreCreatedLevelByLevelAndFoundAgain)
{
    // Well past any file's limit: creation itself must not need a stack
    // frame per level.
    const ResourceSP root = addChild(ResourceSP(repository.data()), QStringLiteral("tree"), ResourceType_Directory);
    // All levels share the name "f", so a lookup has to go down level by level and cannot tell
    // folders apart by name.
    const QString path = QString::fromLatin1(folders(1000));
    const ResourceSP deepest = root->createSubDirectory(path, false);
    ASSERT_TRUE(deepest);
    EXPECT_EQ(deepest->repositoryStringId(), QStringLiteral("tree/") + path);
    // Extra slashes at the start and end are ignored, and asking again returns the existing folder
    // instead of making a second one.
    EXPECT_EQ(root->createSubDirectory(QStringLiteral("//") + path + QStringLiteral("/"), false).data(),
              deepest.data());
    // An empty path names the folder itself, while one containing ".." is refused with a null
    // result.
    EXPECT_EQ(root->createSubDirectory(QString(), false).data(), root.data());
    EXPECT_FALSE(root->createSubDirectory(QStringLiteral("f/f/../g"), false));
    root->removeChildren();
}
