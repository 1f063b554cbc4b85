/*
 * Loads and saves collection files through buffers and checks the link tree they produce below a
 * collection resource. The fixture places the collection at Repo/Sets/c.hgr, with the repository
 * rooted at /data/Repo, and the path given to the loader decides how relative targets are read and
 * written. Tests call load(), compare entries(), and then either load again, to see the tree
 * follow the file, or save() and compare bytes. The last two tests cover devices and targets that
 * are refused and a link to a folder too large to list in full.
 */
#include "RepositoryFixture.h"
#include "TreeDump.h"

#include "io/brookhold/CollectionLoader.h"
#include "model/base/Collection.h"
#include "model/base/Link.h"

#include "LogRecorder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace ColourTest;

namespace {

class CollectionLoaderTest : public RepositoryFixture
{
protected:
    // Builds the resource tree that matches the path passed in load(): x.png next to the
    // collection file is /data/Repo/Sets/x.png on disk and /Repo/Sets/x.png as an absolute link
    // target.
    void SetUp() override
    {
        RepositoryFixture::SetUp();
        repository = addRepository(QStringLiteral("Repo"), QStringLiteral("/data/Repo"));
        folder = addChild(ResourceSP(repository.data()), QStringLiteral("Sets"), ResourceType_Directory);
        collection = addChild(folder, QStringLiteral("c.hgr"), ResourceType_Collection);
    }

    // Works on the shared collection, asset and error members, so a second call in one test acts
    // as a reload of the same collection. The local copy is needed because QBuffer takes a pointer
    // to a modifiable array.
    AssetLoader::EErrors load(const QByteArray &data)
    {
        QByteArray bytes = data;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return loader.loadResource(collection.data(), buffer, QStringLiteral("/data/Repo/Sets/c.hgr"), asset, error,
                                   false, nullptr);
    }

    // The bytes are the return value, so the status goes out through the pointer. Callers preset
    // it to ParseError before the first save, which keeps an untouched value from passing as
    // Success.
    QByteArray save(const QString &path, AssetLoader::EErrors *result)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        *result = loader.saveResource(collection.data(), buffer, path, error, false, nullptr);
        return bytes;
    }

    // "path -> target" for every link below the collection.
    QStringList entries() const { return TestSupport::dumpTree(collection, &TestSupport::linkLeaf); }

    CollectionLoader loader;
    RepositorySP repository;
    ResourceSP folder;
    ResourceSP collection;
    AssetSP asset;
    QString error;
};

} // namespace

TEST_F(CollectionLoaderTest, RowsBecomeFoldersAndLinks)
{
    // Five of the rows become links. The blank line, the row without a path, the comment and the
    // name starting with ".." are left out without failing the load.
    ASSERT_EQ(load("#name,filePath\n"
                   "a,x.png\n"
                   "d/e/a,x.png\n"
                   "abs,/Repo/Images/y.png\n"
                   "repo,@Images/z.png\n"
                   "\n"
                   "skipped,\n"
                   "# a comment\n"
                   "../out,x.png\n"
                   "last,\"with,comma.png\"\n"),
              AssetLoader::Success);
    EXPECT_TRUE(qobject_cast<Collection *>(asset.data()));
    // Relative targets are stored as seen from the link, not from the file: "a" lies in c.hgr and
    // needs one step up to reach Sets, while "d/e/a" lies two folders deeper and needs three.
    // Targets starting with "/" or "@" are kept as they are.
    EXPECT_EQ(entries(), (QStringList{"a -> ../x.png", "d/e/a -> ../../../x.png", "abs -> /Repo/Images/y.png",
                                      "repo -> @Images/z.png", "last -> ../with,comma.png"}));
    // The links resolve from where they stand.
    const ResourceSP nested = collection->childResources().at(1)->childResources().at(0)->childResources().at(0);
    // From c.hgr/d/e three steps up lead back to Sets, so both rows naming x.png mean the same
    // file.
    EXPECT_EQ(qobject_cast<Link *>(nested->assetPtr())->absoluteLinkTarget(), QStringLiteral("/Repo/Sets/x.png"));
}

TEST_F(CollectionLoaderTest, HeaderFormsAndColumnOrder)
{
    // Columns are found by name: the header works without "#", in swapped order and with a column
    // the loader has no use for. All three load into the same collection, and the single entry
    // expected each time shows that nothing piles up.
    for (const QByteArray &data : {QByteArray("name,filePath\na,x.png\n"), QByteArray("#filePath,name\nx.png,a\n"),
                                   QByteArray("#other,filePath,name\n1,x.png,a\n")}) {
        ASSERT_EQ(load(data), AssetLoader::Success) << data.constData();
        EXPECT_EQ(entries(), QStringList{"a -> ../x.png"}) << data.constData();
    }
}

TEST_F(CollectionLoaderTest, LoadingAgainFollowsTheFile)
{
    ASSERT_EQ(load("#name,filePath\na,x.png\nd/e/b,y.png\n"), AssetLoader::Success);
    // Kept to compare after the second load: a row whose name stays but whose target changes must
    // reuse its resource, so that whoever refers to it sees the new target.
    const ResourceSP a = collection->childResources().at(0);
    ASSERT_EQ(load("#name,filePath\na,z.png\n"), AssetLoader::Success);
    EXPECT_EQ(entries(), QStringList{"a -> ../z.png"});
    EXPECT_EQ(collection->childResources().size(), 1); // the emptied folders went too
    EXPECT_EQ(collection->childResources().at(0).data(), a.data());
}

TEST_F(CollectionLoaderTest, SavingInItsOwnFolderWritesTheSameRows)
{
    // One row for each way of writing a target: relative, relative from a nested link, absolute
    // outside the repository, and "@" for the repository's root.
    const QByteArray file = "#name,filePath\na,x.png\nd/e/a,x.png\nabs,/Other/y.png\nrepo,@Images/z.png\n";
    ASSERT_EQ(load(file), AssetLoader::Success);
    AssetLoader::EErrors result = AssetLoader::ParseError;
    // Saving undoes the conversion made on loading: ../../../x.png, as held by the nested link, is
    // written as x.png again, relative to the file's folder.
    EXPECT_EQ(save(QStringLiteral("/data/Repo/Sets/c.hgr"), &result), file);
    EXPECT_EQ(result, AssetLoader::Success);

    // Into another folder of the same repository: targets follow the move.
    EXPECT_EQ(save(QStringLiteral("/data/Repo/Elsewhere/deeper/c.hgr"), &result),
              QByteArray("#name,filePath\na,../../Sets/x.png\nd/e/a,../../Sets/x.png\nabs,/Other/y.png\n"
                         "repo,@Images/z.png\n"));

    // Outside any repository everything is written absolute.
    EXPECT_EQ(save(QStringLiteral("/tmp/c.hgr"), &result),
              QByteArray("#name,filePath\na,/Repo/Sets/x.png\nd/e/a,/Repo/Sets/x.png\nabs,/Other/y.png\n"
                         "repo,/Repo/Images/z.png\n"));
}

TEST_F(CollectionLoaderTest, CollectionsWithoutParentNeedAbsoluteTargets)
{
    // Replaces the fixture's collection by one with no parent, so there is no folder in the tree
    // for a relative target to start from. load() still passes the path below /data/Repo, which
    // does not help the relative row further down.
    collection = addChild(ResourceSP(), QStringLiteral("loose.hgr"), ResourceType_Collection);
    ASSERT_EQ(load("#name,filePath\nabs,/Repo/a.png\n"), AssetLoader::Success);
    AssetLoader::EErrors result = AssetLoader::ParseError;
    EXPECT_EQ(save(QStringLiteral("/tmp/loose.hgr"), &result), QByteArray("#name,filePath\nabs,/Repo/a.png\n"));
    EXPECT_EQ(result, AssetLoader::Success);

    // The relative row does not stop the load; it is refused only on saving.
    ASSERT_EQ(load("#name,filePath\nabs,/Repo/a.png\nrel,b.png\n"), AssetLoader::Success);
    save(QStringLiteral("/tmp/loose.hgr"), &result);
    EXPECT_EQ(result, AssetLoader::WrongAssetType);
    EXPECT_EQ(error, QStringLiteral(
                         "Only absolute paths are allowed within Collections that do not belong to any repository"));
}

TEST_F(CollectionLoaderTest, RefusedTargets)
{
    // Never opened, and therefore not readable. The load must report this with the path in the
    // message.
    QBuffer closed;
    EXPECT_EQ(loader.loadResource(collection.data(), closed, QStringLiteral("/d/c.hgr"), asset, error, false, nullptr),
              AssetLoader::ReadError);
    EXPECT_EQ(error, QStringLiteral("Target is not readable:\n    '/d/c.hgr'"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The buffer is readable here, so only the extension in the path can cause the refusal.
    EXPECT_EQ(loader.loadResource(collection.data(), buffer, QStringLiteral("/d/c.csv"), asset, error, false, nullptr),
              AssetLoader::WrongExtension);
    EXPECT_EQ(error, QStringLiteral("Cannot load collection - unsupported target file extension\n    /d/c.csv"));
    // The buffer is still open for reading only, which makes it a target that cannot be written.
    EXPECT_EQ(loader.saveResource(collection.data(), buffer, QStringLiteral("/d/c.hgr"), error, false, nullptr),
              AssetLoader::WriteError);
    EXPECT_EQ(error, QStringLiteral("Target is not writeable:\n    '/d/c.hgr'"));

    // A device that opens for writing but takes no byte (a full disk) is a
    // failed write too, not a saved collection.
    class RefusingDevice : public QIODevice
    {
    protected:
        // Both functions are pure virtual in QIODevice and must be defined; -1 is its way to
        // report an error.
        qint64 readData(char *, qint64) override { return -1; }
        qint64 writeData(const char *, qint64) override { return -1; }
    };
    ASSERT_EQ(load("#name,filePath\na,x.png\n"), AssetLoader::Success);
    RefusingDevice full;
    full.open(QIODevice::WriteOnly);
    // The message expected below equals the one from the read-only case above, so a leftover text
    // must not be able to match.
    error.clear();
    EXPECT_EQ(loader.saveResource(collection.data(), full, QStringLiteral("/d/c.hgr"), error, false, nullptr),
              AssetLoader::WriteError);
    EXPECT_EQ(error, QStringLiteral("Target is not writeable:\n    '/d/c.hgr'"));
}

TEST_F(CollectionLoaderTest, LinksToLargeFoldersListABoundedTree)
{
    // 65 x 65 folders with a file in each inner one: more folders than one
    // listing of a folder opened by path takes.
    QTemporaryDir disk;
    ASSERT_TRUE(disk.isValid());
    // Makes 65 x 65 = 4225 inner folders plus 65 outer ones, 4290 in all, just beyond the 4096
    // used as the upper bound below.
    for (int outer = 0; outer < 65; ++outer) {
        for (int inner = 0; inner < 65; ++inner) {
            const QString folder = QStringLiteral("%1/o%2/i%3").arg(disk.path()).arg(outer).arg(inner);
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile file(folder + QStringLiteral("/f.png"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // Another file system below the folder is not entered.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), disk.path() + QStringLiteral("/proc")));

    // Created before the load, so the warning is caught whichever of the next calls lists the
    // folder.
    HueloomTest::LogRecorder log("Brookhold.DiskRepository");
    // The target is "/file/" followed by the absolute path on disk, so it is reached by path and
    // not through the repository of the fixture.
    ASSERT_EQ(load("name,filePath\nwide,/file/" + disk.path().toUtf8() + "\n"), AssetLoader::Success);
    ASSERT_EQ(collection->childResources().size(), 1);
    const ResourceSP target = collection->childResources().first()->referenceDirectTarget();
    ASSERT_TRUE(target);

    const QStringList paths = TestSupport::dumpPaths(target);
    // Each inner folder holds exactly one f.png, so this number is also the number of inner
    // folders that were listed.
    const int files = paths.filter(QStringLiteral("/f.png")).size();
    // The lower bound guards against a listing that stops far too early, the upper one against a
    // listing without limit.
    EXPECT_GT(files, 3500);
    EXPECT_LE(files, 4096);
    EXPECT_TRUE(paths.contains(QStringLiteral("proc/")));
    // The pattern wants a character after the slash, so it matches what lies below proc but not
    // the "proc/" entry itself.
    EXPECT_TRUE(paths.filter(QRegExp(QStringLiteral("^proc/."))).isEmpty());
    // One warning for the whole listing, not one for each folder left out.
    EXPECT_EQ(log.countContaining("deeper ones are not listed"), 1);
}
