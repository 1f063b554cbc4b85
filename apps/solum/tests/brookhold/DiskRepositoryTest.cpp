/*
 * Builds real folders below the fixture's root, connects a disk repository to them and checks both
 * directions: the resource tree follows the disk, and a save carries changes in the tree back to
 * it. Changes made from outside reach the tree through the watcher, which needs a running event
 * loop, so those checks poll with a timeout; a direct call to synchronise() needs no such wait.
 * Removing or renaming a resource leaves its file in place until save() commits. Each test writes
 * its files before or after addDiskRepository() on purpose, since that decides whether the first
 * listing or a later change finds them.
 */
#include "ProviderTestSupport.h"
#include "Unprivileged.h"

#include "model/base/Link.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceHandle.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <unistd.h>

using namespace ProviderTest;

namespace {

// Adds two casts to ManagerFixture that the tests use to get from a repository to its provider and
// from a resource to its content.
class DiskRepositoryTest : public ManagerFixture
{
protected:
    // The repository's asset is its provider. The cast gives null for any other kind of asset, and
    // the tests use the result unchecked, so pass in repositories made by addDiskRepository().
    DiskRepository *provider(const RepositorySP &repository)
    {
        return qobject_cast<DiskRepository *>(repository->asset().data());
    }
    // Asking for the asset is what loads the file, so a call here can count as a load. An empty
    // string means either an empty text or an asset that is missing or not a Text; the resource
    // itself must not be null.
    QString text(const ResourceSP &resource)
    {
        auto *asset = qobject_cast<Text *>(resource->asset().data());
        return asset ? asset->text() : QString();
    }
};

TEST_F(DiskRepositoryTest, MirrorsTheFolderAndMapsPathsToIdentifiers)
{
    const QString repo = root() + "/lib";
    // Each file holds its own relative name as content, so comparing text with name further down
    // proves that a path leads to the right file. The last three names cover a space, letters
    // outside ASCII and a line break.
    const QStringList names{
        "a.tst", "sub/b.tst", "sub/deep/c.tst", "with space.tst", QString::fromUtf8("ünï çødé.tst"), "new\nline.tst"};
    for (const QString &name : names)
        ASSERT_TRUE(writeFile(repo + "/" + name, name.toUtf8()));
    ASSERT_TRUE(writeFile(repo + "/ignored.zip", "x"));
    ASSERT_TRUE(writeFile(repo + "/.hidden.tst", "x"));

    RepositorySP repository = addDiskRepository("Lib", repo);
    EXPECT_EQ(provider(repository)->status(), ResourceProvider::Status_Connected);
    EXPECT_FALSE(repository->isMisconfigured());
    // Six files give five entries here: the two below sub appear as the one folder, while the zip
    // and the hidden file are left out.
    EXPECT_EQ(childNames(repository),
              (QStringList{"a.tst", "new\nline.tst", "sub", "with space.tst", QString::fromUtf8("ünï çødé.tst")}));

    // An empty identifier has two meanings: the root itself, as here, and a path that has no
    // resource, as for missing.tst below.
    EXPECT_EQ(repository->getStringIdForPath(repo), "");
    EXPECT_EQ(repository->getStringIdForPath(repo + "/sub/b.tst"), "sub/b.tst");
    EXPECT_EQ(repository->getStringIdForPath(repo + "/missing.tst"), "");
    // The folder lib2 begins with the same characters as lib, so a bare prefix comparison would
    // wrongly take this path as lying inside the root.
    EXPECT_EQ(repository->getStringIdForPath(root() + "/lib2/x.tst"), "");

    // Unlike the identifier lookup, this one tells the two cases apart: the root path gives the
    // repository itself, an unknown path gives null.
    EXPECT_EQ(repository->findResourceByPath(repo), ResourceSP(repository));
    for (const QString &name : names) {
        const ResourceSP resource = repository->findResourceByPath(repo + "/" + name);
        ASSERT_TRUE(resource) << name.toStdString();
        EXPECT_EQ(resource->resourceType(), testType());
        EXPECT_EQ(text(resource), name);
        EXPECT_EQ(resource->absoluteStringId(), "/Lib/" + name);
    }
    EXPECT_FALSE(repository->findResourceByPath(repo + "/ignored.zip"));
    EXPECT_FALSE(repository->findResourceByPath(root()));

    // The manager reaches the same resources by identifier and by path.
    EXPECT_EQ(Manager::Instance().findResourceByStringId("/Lib/sub/deep/c.tst"),
              repository->findResourceByPath(repo + "/sub/deep/c.tst"));
    EXPECT_EQ(Manager::Instance().findResourceByPath(repo + "/sub/b.tst", false),
              repository->findResourceByPath(repo + "/sub/b.tst"));

    // Listing by type walks the whole tree.
    ResourceFilter filter(testType(), true);
    // The folders sub and sub/deep are not of the test type, so the count is the six files and not
    // eight.
    EXPECT_EQ(repository->countFilteredResources(filter), unsigned(names.size()));
}

// Covers the error code and message a caller gets when there is nothing to load with, and what
// saving a folder resource does on disk.
TEST_F(DiskRepositoryTest, TypesWithoutLoaderAndFoldersReportTheirResult)
{
    const QString repo = root() + "/lib";
    ASSERT_TRUE(writeFile(repo + "/face.ttf", "not really a font"));
    RepositorySP repository = addDiskRepository("Lib", repo);
    // The file is listed although its type has no loader; the failure shows when the asset is
    // asked for.
    const ResourceSP picture = childNamed(repository, "face.ttf");
    ASSERT_TRUE(picture);
    QString error;
    EXPECT_FALSE(picture->asset(error, false, nullptr));
    EXPECT_EQ(picture->assetErrorCode(), AssetLoader::WrongAssetType);
    EXPECT_EQ(error, "No asset IO defined for resource type Font");

    // Both levels of the path are missing, and one save of the innermost folder has to create them
    // on disk.
    const ResourceSP folder = repository->createSubDirectory("made/here", true);
    ASSERT_TRUE(folder);
    // The failed load above left its message in error, which would otherwise be printed as the
    // reason should this save fail.
    error.clear();
    EXPECT_EQ(repository->saveAsset(*folder, error, false, nullptr), AssetLoader::Success) << error.toStdString();
    EXPECT_TRUE(QFileInfo(repo + "/made/here").isDir());

    // A plain file in the way: the folder cannot be made, and that is said.
    ASSERT_TRUE(writeFile(repo + "/blocker", "file, not folder"));
    // Creating the resource succeeds even though its parent is a plain file. The conflict comes to
    // light when saveAsset() touches the disk.
    const ResourceSP blocked = repository->createSubDirectory("blocker/inside", true);
    ASSERT_TRUE(blocked);
    error.clear();
    EXPECT_EQ(repository->saveAsset(*blocked, error, false, nullptr), AssetLoader::WriteError);
    EXPECT_EQ(error, "Cannot create directory:\n    " + repo + "/blocker/inside");
    // Reading the file back shows that the failed save neither replaced nor emptied it.
    QFile blocker(repo + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::ReadOnly));
    EXPECT_EQ(blocker.readAll(), "file, not folder");
}

// A rename changes the identifier at once but leaves the disk alone: the old path is queued, and
// save() writes the new file and removes the queued one.
TEST_F(DiskRepositoryTest, RenameQueuesTheOldFileAndCommitRemovesIt)
{
    const QString repo = root() + "/lib";
    ASSERT_TRUE(writeFile(repo + "/a.tst", "alpha"));
    ASSERT_TRUE(writeFile(repo + "/c.tst", "gamma"));
    RepositorySP repository = addDiskRepository("Lib", repo);
    // The recorder has to exist before the rename, because the queueing message is logged during
    // setStringIdentifier().
    LogRecorder log("Brookhold.DiskRepository");

    const ResourceSP a = childNamed(repository, "a.tst");
    ASSERT_TRUE(a);
    a->setStringIdentifier("b.tst");
    EXPECT_TRUE(log.contains("Queue file for removal: " + repo + "/a.tst"));
    EXPECT_TRUE(QFile::exists(repo + "/a.tst")) << "nothing is deleted before the commit";

    // Renaming back before the commit keeps the file.
    const ResourceSP c = childNamed(repository, "c.tst");
    // The first call gives up c.tst and the second takes it back. The commit must therefore leave
    // c.tst alone and must not leave a d.tst behind.
    c->setStringIdentifier("d.tst");
    c->setStringIdentifier("c.tst");

    QString error;
    EXPECT_EQ(repository->save(error, false, nullptr, Resource::SaveMode_Children), AssetLoader::Success)
        << error.toStdString();
    EXPECT_TRUE(log.contains("Removing from disk: " + repo + "/a.tst"));
    EXPECT_FALSE(QFile::exists(repo + "/a.tst"));
    // The test never loads a.tst itself, so its content has to be picked up and written as b.tst
    // before the commit removes the old file; in the other order alpha would be lost.
    QFile b(repo + "/b.tst");
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), "alpha");
    EXPECT_TRUE(QFile::exists(repo + "/c.tst"));
    EXPECT_FALSE(QFile::exists(repo + "/d.tst"));
}

// Four kinds of entry are removed from the tree and committed together: a folder with content, two
// plain files and a link that leads out of the root.
TEST_F(DiskRepositoryTest, RemovalStaysInsideTheRootAndNeverDeletesAFolderTree)
{
    const QString repo = root() + "/lib";
    const QString outside = root() + "/outside.tst";
    ASSERT_TRUE(writeFile(repo + "/full/keep.tst", "keep"));
    ASSERT_TRUE(writeFile(repo + "/one.tst", "1"));
    ASSERT_TRUE(writeFile(repo + "/two.tst", "2"));
    ASSERT_TRUE(writeFile(outside, "precious"));
    // The link lies inside the root while its target lies outside, so a removal that resolved the
    // path first would hit the wrong file.
    ASSERT_TRUE(QFile::link(outside, repo + "/outlink.tst"));
    RepositorySP repository = addDiskRepository("Lib", repo);

    for (const char *name : {"full", "one.tst", "two.tst", "outlink.tst"}) {
        const ResourceSP resource = childNamed(repository, name);
        ASSERT_TRUE(resource) << name;
        resource->removeFromParent();
    }
    QString error;
    // The save reports success although the folder full stays on disk: a folder that still has
    // content is passed over and does not count as an error.
    EXPECT_EQ(repository->save(error, false, nullptr, Resource::SaveMode_Children), AssetLoader::Success);

    EXPECT_FALSE(QFile::exists(repo + "/one.tst"));
    EXPECT_FALSE(QFile::exists(repo + "/two.tst"));
    // isSymLink() asks about the link itself, whereas QFile::exists() follows a link and would
    // answer for its target.
    EXPECT_FALSE(QFileInfo(repo + "/outlink.tst").isSymLink()) << "the link itself goes";
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "the link's target outside the root is untouched";
    EXPECT_EQ(kept.readAll(), "precious");
    EXPECT_TRUE(QFile::exists(repo + "/full/keep.tst")) << "a folder with content is not deleted wholesale";
}

// Files and folders taken out of a tree the watcher has grown: the removal
// reaches the repository with the resources held, and the repository itself
// later leaves the manager; neither may take the locks against the other.
TEST_F(DiskRepositoryTest, RemovingFromATreeTheWatcherGrewTakesNoLocksInTheWrongOrder)
{
    const QString repo = root() + "/lib";
    ASSERT_TRUE(writeFile(repo + "/kept.tst", "kept"));
    RepositorySP repository = addDiskRepository("Lib", repo);
    const QString staging = root() + "/staging";
    for (const char *name : {"deep/one.tst", "deep/two.tst", "other/three.tst"})
        ASSERT_TRUE(writeFile(staging + "/" + name, name));
    // A rename puts the finished tree under the root in one step, so the watcher does not meet it
    // half written.
    ASSERT_TRUE(QDir().rename(staging, repo + "/new"));
    QTRY_VERIFY_WITH_TIMEOUT(repository->findResourceByPath(repo + "/new/other/three.tst"), 5000);

    // Waiting for three.tst is enough to look up one.tst as well, since a new folder enters the
    // tree with its whole subtree.
    const ResourceSP one = repository->findResourceByPath(repo + "/new/deep/one.tst");
    ASSERT_TRUE(one);
    EXPECT_EQ(text(one), "deep/one.tst");
    // The test keeps its own reference, so the resource outlives its removal and can be asked for
    // its parent after the save.
    one->removeFromParent();
    // A folder goes from disk once what it held has gone first.
    repository->findResourceByPath(repo + "/new/other/three.tst")->removeFromParent();
    const ResourceSP other = repository->findResourceByPath(repo + "/new/other");
    ASSERT_TRUE(other);
    other->removeFromParent();

    QString error;
    EXPECT_EQ(repository->save(error, false, nullptr, Resource::SaveMode_Children), AssetLoader::Success)
        << error.toStdString();
    // one.tst and the emptied folder other are gone from disk, while deep stays because two.tst
    // was not removed from it.
    EXPECT_FALSE(QFile::exists(repo + "/new/deep/one.tst"));
    EXPECT_FALSE(QFileInfo::exists(repo + "/new/other"));
    EXPECT_TRUE(QFile::exists(repo + "/new/deep/two.tst"));
    EXPECT_FALSE(one->parentResource());
    EXPECT_EQ(childNames(repository->findResourceByPath(repo + "/new")), QStringList{"deep"});
    EXPECT_EQ(childNames(repository->findResourceByPath(repo + "/new/deep")), QStringList{"two.tst"});

    // The repository leaves the manager, its tree telling every resource.
    repository->removeFromParent();
    EXPECT_FALSE(Manager::Instance().findRepository("Lib"));
}

// A file queued for removal is still on disk, so the next listing of its folder meets it again.
// Its modification time, set against the moment of queueing, decides whether it stays out or comes
// back.
TEST_F(DiskRepositoryTest, QueuedFileIsNotReaddedUntilItIsWrittenAgain)
{
    const QString repo = root() + "/lib";
    ASSERT_TRUE(writeFile(repo + "/gone.tst", "old"));
    // An old time stamp places the file clearly before the moment it is queued, so the listing
    // cannot take it for a newly written one.
    ASSERT_TRUE(setModificationTime(repo + "/gone.tst", -100));
    RepositorySP repository = addDiskRepository("Lib", repo);
    LogRecorder log("Brookhold.DiskRepository");
    childNamed(repository, "gone.tst")->removeFromParent();

    // Another change in the folder synchronises it; the queued file stays out.
    ASSERT_TRUE(writeFile(repo + "/other.tst", "x"));
    // Once other.tst has appeared, the folder has been listed again. Without this wait, the
    // absence of gone.tst on the next line would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(childNamed(repository, "other.tst"), 5000);
    EXPECT_FALSE(childNamed(repository, "gone.tst"));
    EXPECT_TRUE(log.contains("File is queued for removal: " + repo + "/gone.tst"));

    // Written after it was queued: it counts as present again.
    ASSERT_TRUE(writeFile(repo + "/gone.tst", "new"));
    // A time stamp ahead of the clock makes the file newer than its queue entry, however closely
    // the two steps follow each other.
    ASSERT_TRUE(setModificationTime(repo + "/gone.tst", 100));
    QTRY_VERIFY_WITH_TIMEOUT(childNamed(repository, "gone.tst"), 5000);
    EXPECT_TRUE(log.contains("File is being recreated: " + repo + "/gone.tst"));
}

TEST_F(DiskRepositoryTest, WatcherFollowsFoldersCreatedAndFilesDeletedOutside)
{
    const QString repo = root() + "/lib";
    ASSERT_TRUE(QDir().mkpath(repo));
    RepositorySP repository = addDiskRepository("Lib", repo);
    QSignalSpy changed(provider(repository), &ResourceProvider::resourcesChanged);

    // Three nested folders and the file are made before any event is processed. There can be no
    // watch on a, b or c yet, so the notice for the root has to lead to a listing of everything
    // below it.
    ASSERT_TRUE(writeFile(repo + "/a/b/c/d.tst", "deep"));
    QTRY_VERIFY_WITH_TIMEOUT(repository->findResourceByPath(repo + "/a/b/c/d.tst"), 5000);
    EXPECT_GT(changed.count(), 0);
    EXPECT_EQ(repository->findResourceByPath(repo + "/a/b/c/d.tst")->absoluteStringId(), "/Lib/a/b/c/d.tst");

    ASSERT_TRUE(QFile::remove(repo + "/a/b/c/d.tst"));
    // The null test comes first because childResources() would otherwise be called on a missing
    // folder. It also states the rule: the folder c stays in the tree and only becomes empty.
    QTRY_VERIFY_WITH_TIMEOUT(!repository->findResourceByPath(repo + "/a/b/c").isNull()
                                 && repository->findResourceByPath(repo + "/a/b/c")->childResources().isEmpty(),
                             5000);
}

// synchronise() must do its work within the call, for callers that need the tree up to date before
// control returns to the event loop.
TEST_F(DiskRepositoryTest, SynchronisingFindsFilesWrittenBehindItsBackWithoutTheEventLoop)
{
    const QString repo = root() + "/lib";
    ASSERT_TRUE(QDir().mkpath(repo + "/Documents"));
    RepositorySP repository = addDiskRepository("Lib", repo);
    ASSERT_TRUE(repository->findResourceByPath(repo + "/Documents"));
    // Written while no event is processed: the watcher's notices wait.
    ASSERT_TRUE(writeFile(repo + "/Documents/one.tst", "1"));
    ASSERT_TRUE(writeFile(repo + "/Documents/new/two.tst", "2"));
    ASSERT_TRUE(writeFile(repo + "/three.tst", "3"));
    // The spy starts after the files are written, so its count belongs to the direct call below.
    // Three new files in three different folders are to be reported by a single signal.
    QSignalSpy changed(provider(repository), &ResourceProvider::resourcesChanged);
    provider(repository)->synchronise();
    EXPECT_TRUE(repository->findResourceByPath(repo + "/Documents/one.tst"));
    EXPECT_TRUE(repository->findResourceByPath(repo + "/Documents/new/two.tst"));
    EXPECT_TRUE(repository->findResourceByPath(repo + "/three.tst"));
    EXPECT_EQ(changed.count(), 1);

    // The notices that arrive afterwards find nothing new.
    QTest::qWait(300);
    // The two children are one.tst and the folder new. A larger number would mean that the late
    // notices had added something a second time.
    ASSERT_EQ(repository->findResourceByPath(repo + "/Documents")->childResources().size(), 2);
    // Signals sent during the wait are dropped, so the zero below speaks for the second
    // synchronise() alone: with nothing changed on disk it stays silent.
    changed.clear();
    provider(repository)->synchronise();
    EXPECT_EQ(changed.count(), 0);
}

// A listener that reacts to a new folder must find it complete. The test records what is visible
// at the very moment the folder is attached.
TEST_F(DiskRepositoryTest, NewFolderArrivesWithItsWholeSubtreeInOneAnnouncement)
{
    const QString repo = root() + "/lib";
    ASSERT_TRUE(QDir().mkpath(repo));
    RepositorySP repository = addDiskRepository("Lib", repo);

    // What each announcement of a new child of the repository finds below it
    // at that moment.
    QStringList seen;
    const ResourceFilter files(testType(), true);
    // The listener goes with this scope: the repository outlives it, and its
    // children leave it when the manager goes.
    QObject listening;
    // The lambda holds seen and files by reference. As listening is declared after both, it is
    // destroyed before them, and the connection ends with it.
    QObject::connect(repository.data(), &Object::objectChildMoved, &listening,
                     [&](Object *object, Object *, int, Object *newParent, int) {
                         auto *resource = qobject_cast<Resource *>(object);
                         // Moves below other parents are ignored, as are children going away; what
                         // counts is a resource that arrives directly under the repository.
                         if (!resource || newParent != repository.data())
                             return;
                         // The identifier is relative to the folder that arrives, so this lookup
                         // works on the new subtree alone.
                         const ResourceSP deepest = resource->findResourceByStringId("deep/deeper/four.tst");
                         // An entry joins the folder's name, the number of test files below it and
                         // whether the deepest file already knows its repository.
                         seen << QStringLiteral("%1:%2:%3")
                                     .arg(resource->stringIdentifier())
                                     .arg(resource->countFilteredResources(files))
                                     .arg(deepest && deepest->repository() == ResourceSP(repository) ? "known" : "-");
                     });

    // Made elsewhere and moved in, so that the watcher sees the whole tree at once.
    const QString staging = root() + "/staging";
    for (const char *name : {"one.tst", "two.tst", "deep/three.tst", "deep/deeper/four.tst"})
        ASSERT_TRUE(writeFile(staging + "/" + name, name));
    ASSERT_TRUE(QDir().rename(staging, repo + "/new"));
    QTRY_VERIFY_WITH_TIMEOUT(repository->findResourceByPath(repo + "/new/deep/deeper/four.tst"), 5000);

    // One entry means one announcement. A folder attached empty and filled afterwards would have
    // given new:0:- instead of new:4:known.
    EXPECT_EQ(seen, (QStringList{"new:4:known"}));
    const ResourceSP folder = repository->findResourceByPath(repo + "/new");
    // Folders first, then files, each in the order of the listing.
    ASSERT_EQ(childNames(folder).size(), 3);
    EXPECT_EQ(childNames(folder).first(), "deep");
    EXPECT_EQ(repository->findResourceByPath(repo + "/new/deep/deeper/four.tst")->absoluteStringId(),
              "/Lib/new/deep/deeper/four.tst");
}

// New folders are put together quietly; once in the tree, what they hold
// speaks as any resource does: whether listed when connecting or found
// later by the watcher.
TEST_F(DiskRepositoryTest, ContentsOfNewFoldersAreHeardOnceInTheTree)
{
    // Both ways into the tree must end in the same state. Each round uses its own folder and
    // repository name, because the first round's files are still on disk during the second.
    for (const bool atOpen : {true, false}) {
        SCOPED_TRACE(atOpen ? "listed when connecting" : "found by the watcher");
        const QString repo = root() + (atOpen ? "/open" : "/watched");
        const QString staging = root() + (atOpen ? "/open-staging" : "/watched-staging");
        for (const char *name : {"top.tst", "deep/deeper/leaf.tst", "deep/other/two.tst"})
            ASSERT_TRUE(writeFile(staging + "/" + name, name));
        // In the first round the content is in place before connecting; in the second the
        // repository connects to an empty folder and the content is moved in later.
        if (atOpen)
            ASSERT_TRUE(QDir().rename(staging, repo));
        else
            ASSERT_TRUE(QDir().mkpath(repo));
        RepositorySP repository = addDiskRepository(atOpen ? "Open" : "Watched", repo);
        if (!atOpen) {
            ASSERT_TRUE(QDir().rename(staging, repo + "/new"));
            QTRY_VERIFY_WITH_TIMEOUT(repository->findResourceByPath(repo + "/new/deep/other/two.tst"), 5000);
        }
        // Files lie directly in the root in one round and below new in the other. From here on the
        // same checks serve both.
        const QString folder = atOpen ? repo : repo + "/new";
        const ResourceSP leaf = repository->findResourceByPath(folder + "/deep/deeper/leaf.tst");
        const ResourceSP deeper = repository->findResourceByPath(folder + "/deep/deeper");
        ASSERT_TRUE(leaf && deeper);
        EXPECT_EQ(leaf->repository(), ResourceSP(repository));
        // Loading the leaf before the spies exist keeps anything the load may announce out of the
        // counts below.
        EXPECT_FALSE(text(leaf).isEmpty());

        // A renamed file and folder deep inside are heard at the top.
        using Changed = void (Object::*)(Object *, const QString &);
        // The cast picks the overload of objectChanged that carries the object and the name of
        // what changed.
        QSignalSpy changed(repository.data(), static_cast<Changed>(&Object::objectChanged));
        QSignalSpy leafRenamed(leaf.data(), &Object::nameChanged);
        leaf->setName("renamed leaf");
        deeper->setName("renamed folder");
        EXPECT_EQ(leafRenamed.count(), 1);
        // Two renames give exactly two signals at the repository, so nothing on the way up is
        // connected twice. The assertion also guards the at() calls that follow.
        ASSERT_EQ(changed.count(), 2);
        // The first argument is the object that was renamed, not the repository that passes the
        // signal on.
        EXPECT_EQ(changed.at(0).at(0).value<Object *>(), leaf.data());
        EXPECT_EQ(changed.at(1).at(0).value<Object *>(), deeper.data());
        EXPECT_EQ(changed.at(1).at(1).toString(), "name");
    }
}

TEST_F(DiskRepositoryTest, FolderLimitCountsEveryFolderOfANewTreeAsItIsListed)
{
    const QString repo = root() + "/lib";
    ASSERT_TRUE(QDir().mkpath(repo));
    RepositorySP repository = addDiskRepository("Lib", repo);
    // The outside change lists the root, "new" and one of its two folders.
    provider(repository)->setFolderLimit(3);
    const QString staging = root() + "/staging";
    ASSERT_TRUE(writeFile(staging + "/a/x.tst", "x"));
    ASSERT_TRUE(writeFile(staging + "/b/y.tst", "y"));
    ASSERT_TRUE(QDir().rename(staging, repo + "/new"));
    // Both folders show up in the tree even though the limit keeps one of them from being listed,
    // so the wait is for the folders and not for their files.
    QTRY_VERIFY_WITH_TIMEOUT(
        repository->findResourceByPath(repo + "/new/a") && repository->findResourceByPath(repo + "/new/b"), 5000);
    const bool x = bool(repository->findResourceByPath(repo + "/new/a/x.tst"));
    const bool y = bool(repository->findResourceByPath(repo + "/new/b/y.tst"));
    // Listing the root, new and one subfolder uses up the limit of three. Which subfolder comes
    // first is left open, so the test asks for either file but not both.
    EXPECT_NE(x, y) << "exactly one of the two folders is listed";
}

TEST_F(DiskRepositoryTest, FoldersListedWhenConnectingAreWatched)
{
    // The repository's own listing claims the folders for the watcher: every
    // level that existed at connection reports what appears in it later.
    const QString repo = root() + "/lib";
    ASSERT_TRUE(writeFile(repo + "/a/b/c/first.tst", "one"));
    RepositorySP repository = addDiskRepository("Lib", repo);
    ASSERT_TRUE(repository->findResourceByPath(repo + "/a/b/c/first.tst"));
    // Each round waits for its file before the next one writes, so every level has to report its
    // own change and cannot be picked up along with another.
    for (const QString &folder : {QString("/a"), QString("/a/b"), QString("/a/b/c")}) {
        SCOPED_TRACE(folder.toStdString());
        const QString file = repo + folder + "/later.tst";
        ASSERT_TRUE(writeFile(file, "two"));
        QTRY_VERIFY_WITH_TIMEOUT(repository->findResourceByPath(file), 5000);
    }
    // A folder made after connecting is watched the same way once listed.
    ASSERT_TRUE(writeFile(repo + "/a/b/c/e/f.tst", "three"));
    QTRY_VERIFY_WITH_TIMEOUT(repository->findResourceByPath(repo + "/a/b/c/e/f.tst"), 5000);
    // g.tst goes into a folder that was itself found by the watcher, which shows that listing a
    // new folder also puts a watch on it.
    ASSERT_TRUE(writeFile(repo + "/a/b/c/e/g.tst", "four"));
    QTRY_VERIFY_WITH_TIMEOUT(repository->findResourceByPath(repo + "/a/b/c/e/g.tst"), 5000);
}

// Changes to a file that is already loaded are gathered: each further change restarts the wait,
// and the reload runs once the file has been quiet for a while.
TEST_F(DiskRepositoryTest, TwoOutsideChangesCauseOneReloadAfterTheSecond)
{
    const QString repo = root() + "/lib";
    const QString path = repo + "/watched.tst";
    ASSERT_TRUE(writeFile(path, "one"));
    RepositorySP repository = addDiskRepository("Lib", repo);
    const ResourceSP resource = childNamed(repository, "watched.tst");
    ASSERT_TRUE(resource);
    ASSERT_EQ(text(resource), "one");
    // Taken after the first text() call, so the initial load is already in the number and every
    // later increase is a reload.
    const int loadsBefore = CountingTextLoader::loads;
    QTest::qWait(200); // let the watcher settle after the initial scan

    ASSERT_TRUE(writeFile(path, "two"));
    // The two writes get different explicit time stamps, 10 and 11, so they stay distinguishable
    // even where the file system stores times coarsely.
    ASSERT_TRUE(setModificationTime(path, 10));
    QTest::qWait(100);
    ASSERT_TRUE(writeFile(path, "three"));
    ASSERT_TRUE(setModificationTime(path, 11));
    const qint64 secondChange = QDateTime::currentMSecsSinceEpoch();

    QTRY_COMPARE_WITH_TIMEOUT(int(CountingTextLoader::loads), loadsBefore + 1, 3000);
    // The loader's own time of loading is used, because the polling above notices the new count a
    // little later than the load happens.
    const qint64 delay = CountingTextLoader::lastLoadMs - secondChange;
    // The second change comes at least 100 ms after the first, so a reload timed from the first
    // change would arrive that much too early.
    EXPECT_GE(delay, 450) << "the reload waits for the burst to end";
    EXPECT_LE(delay, 1500);
    // The poll stops at the first reload, so this extra wait gives a second, unwanted one the time
    // to show itself.
    QTest::qWait(800);
    EXPECT_EQ(int(CountingTextLoader::loads), loadsBefore + 1) << "one reload for both changes";
    EXPECT_EQ(text(resource), "three");
}

TEST_F(DiskRepositoryTest, DeletedRootEmptiesTheTreeAndReconnectingRestoresIt)
{
    const QString repo = root() + "/lib";
    ASSERT_TRUE(writeFile(repo + "/sub/a.tst", "a"));
    RepositorySP repository = addDiskRepository("Lib", repo);
    ASSERT_FALSE(repository->childResources().isEmpty());

    ASSERT_TRUE(QDir(repo).removeRecursively());
    // Losing the root marks the repository as misconfigured but does not disconnect it: the status
    // checked below is still connected.
    QTRY_VERIFY_WITH_TIMEOUT(repository->isMisconfigured(), 5000);
    EXPECT_TRUE(repository->childResources().isEmpty());
    EXPECT_EQ(provider(repository)->status(), ResourceProvider::Status_Connected);
    QList<ResourceHandle> broken;
    repository->collectBrokenResources(broken);
    // The list names the repository itself and none of its former children, since they have left
    // the tree.
    ASSERT_EQ(broken.size(), 1);
    EXPECT_EQ(broken.first().stringIdentifier(), "/Lib");

    ASSERT_TRUE(writeFile(repo + "/sub/a.tst", "a"));
    // Switching the provider off and on is the reconnection. The checks after it do not wait, so
    // setEnabled(true) must list the folder before it returns.
    ASSERT_TRUE(provider(repository)->setEnabled(false));
    ASSERT_TRUE(provider(repository)->setEnabled(true));
    EXPECT_FALSE(repository->isMisconfigured());
    EXPECT_TRUE(repository->findResourceByPath(repo + "/sub/a.tst"));
}

// Where a link leads decides what it becomes: a target inside the root gives a link resource, a
// target that is the root or lies outside gives a folder. Neither kind may make the listing run in
// circles.
TEST_F(DiskRepositoryTest, SymbolicLinksInsideBecomeLinksAndLoopsEnd)
{
    const QString outer = root() + "/outer";
    // The root sits one level below outer, so that the link out leads to a folder which contains
    // the root again.
    const QString repo = outer + "/lib";
    ASSERT_TRUE(writeFile(repo + "/sub/b.tst", "b"));
    ASSERT_TRUE(QFile::link(repo + "/sub/b.tst", repo + "/to-b.tst"));
    ASSERT_TRUE(QFile::link(repo + "/sub", repo + "/alias")); // a folder inside: a link
    ASSERT_TRUE(QFile::link(repo, repo + "/sub/up")); // the root itself: a folder, not entered again
    ASSERT_TRUE(QFile::link(outer, repo + "/out")); // outside: an ordinary folder
    ASSERT_TRUE(QFile::link(repo + "/self", repo + "/self")); // dangling loop: not listed
    RepositorySP repository = addDiskRepository("Lib", repo);

    const ResourceSP toB = childNamed(repository, "to-b.tst");
    ASSERT_TRUE(toB);
    EXPECT_EQ(toB->resourceType(), ResourceType_Link);
    auto *link = qobject_cast<Link *>(toB->asset().data());
    ASSERT_TRUE(link);
    // A target inside the root is stored as @ followed by its path from the root, so
    // repo/sub/b.tst becomes @sub/b.tst.
    EXPECT_EQ(link->linkTarget(), "@sub/b.tst");

    const ResourceSP alias = childNamed(repository, "alias");
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias->resourceType(), ResourceType_Link);
    EXPECT_EQ(qobject_cast<Link *>(alias->asset().data())->linkTarget(), "@sub");
    EXPECT_TRUE(alias->referenceDirectTarget()) << alias->assetErrorMessage().toStdString();
    // Going through the alias ends at the same resource object as the direct path, so the folder's
    // content exists once in the tree.
    EXPECT_EQ(repository->findResourceByStringId("alias/b.tst"), repository->findResourceByStringId("sub/b.tst"));

    const ResourceSP up = repository->findResourceByStringId("sub/up");
    ASSERT_TRUE(up);
    EXPECT_EQ(up->resourceType(), ResourceType_Directory);
    EXPECT_TRUE(up->childResources().isEmpty()) << "the loop back to the root ends there";

    const ResourceSP out = childNamed(repository, "out");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->resourceType(), ResourceType_Directory);
    // The root turns up as an ordinary child of out, but its content is not listed a second time;
    // otherwise out would be found inside it again without end.
    const ResourceSP again = childNamed(out, "lib");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->childResources().isEmpty()) << "the root is not mirrored inside itself";
    EXPECT_FALSE(childNamed(repository, "self"));
}

// A link whose target is missing shows as the broken link it is, wherever it
// pointed; a filter that shows broken links takes it.
TEST_F(DiskRepositoryTest, BrokenSymbolicLinksAreListedAsBrokenLinks)
{
    const QString repo = root() + "/repo";
    ASSERT_TRUE(writeFile(repo + "/kept.tst", "k"));
    ASSERT_TRUE(QFile::link(repo + "/gone.tst", repo + "/inside.tst"));
    ASSERT_TRUE(QFile::link(root() + "/elsewhere/gone.tst", repo + "/outside.tst"));
    ASSERT_TRUE(QFile::link(repo + "/gone-folder", repo + "/folder"));
    RepositorySP repository = addDiskRepository("Broken", repo);

    ResourceFilter filter(testType(), true);
    filter.setShowBrokenLinks(true);
    // The same filter without the option, to show that broken links are refused unless they are
    // asked for.
    ResourceFilter withoutBroken(testType(), true);
    const struct
    {
        // The targets follow the rule for intact links: relative with @ when they point inside the
        // root, the plain absolute path when they point outside.
        const char *name;
        QString target;
    } cases[]
        = {{"inside.tst", "@gone.tst"}, {"outside.tst", root() + "/elsewhere/gone.tst"}, {"folder", "@gone-folder"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ResourceSP link = childNamed(repository, c.name);
        ASSERT_TRUE(link);
        EXPECT_EQ(link->resourceType(), ResourceType_Link);
        // The link's own asset loads even though its target is missing, so its target text can
        // still be read.
        auto *asset = qobject_cast<Link *>(link->asset().data());
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset->linkTarget(), c.target);
        EXPECT_TRUE(link->isBroken());
        EXPECT_TRUE(filter.accepts(link.data()));
        EXPECT_FALSE(withoutBroken.accepts(link.data()));
    }
    const ResourceSP kept = childNamed(repository, "kept.tst");
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->isBroken());

    // The missing file written: the link inside the root finds it.
    ASSERT_TRUE(writeFile(repo + "/gone.tst", "g"));
    // The call brings the tree up to date at once, so the test does not depend on when the watcher
    // reports gone.tst.
    provider(repository)->synchronise();
    // The child is looked up anew, so the check holds whether the listing kept the old resource or
    // put another in its place.
    const ResourceSP inside = childNamed(repository, "inside.tst");
    ASSERT_TRUE(inside);
    EXPECT_FALSE(inside->isBroken()) << inside->assetErrorMessage().toStdString();
}

TEST_F(DiskRepositoryTest, UnreadableFilesAndFoldersGiveClearResults)
{
    // Permission bits do not hold back the superuser, so the body has to run as an ordinary user
    // for the files to be unreadable at all.
    TestSupport::runUnprivileged([this] {
        // Made by the user the cases run as, so that only the permissions below stand in the way.
        QTemporaryDir own;
        ASSERT_TRUE(own.isValid());
        const QString repo = own.path() + "/lib";
        ASSERT_TRUE(writeFile(repo + "/locked/inside.tst", "x"));
        ASSERT_TRUE(writeFile(repo + "/secret.tst", "x"));
        ASSERT_TRUE(writeFile(repo + "/open.tst", "x"));
        // An empty permission set takes away every right. It comes after the files are written,
        // since nothing could be put into locked afterwards.
        ASSERT_TRUE(QFile::setPermissions(repo + "/secret.tst", QFileDevice::Permissions()));
        ASSERT_TRUE(QFile::setPermissions(repo + "/locked", QFileDevice::Permissions()));
        RepositorySP repository = addDiskRepository("Lib", repo);

        // Listing a file needs rights on its folder and not on the file, so the unreadable file
        // still has a resource; the error appears on loading.
        const ResourceSP secret = childNamed(repository, "secret.tst");
        ASSERT_TRUE(secret);
        QString error;
        EXPECT_FALSE(secret->asset(error, false, nullptr));
        EXPECT_EQ(secret->assetErrorCode(), AssetLoader::ReadError);
        EXPECT_EQ(error, "Cannot open target file for reading:\n    " + repo + "/secret.tst");
        const ResourceSP locked = childNamed(repository, "locked");
        ASSERT_TRUE(locked);
        // A folder that cannot be read stays in the tree as an empty one and does not stop the
        // rest from being listed.
        EXPECT_TRUE(locked->childResources().isEmpty());
        // Its readable neighbour loads as usual.
        const ResourceSP open = childNamed(repository, "open.tst");
        ASSERT_TRUE(open);
        EXPECT_TRUE(open->asset(error, false, nullptr));
        // The rights are given back so that the temporary folder can be emptied and deleted when
        // own goes out of scope.
        QFile::setPermissions(repo + "/locked",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
}

// A file that goes between the scan and the load reaches the same read
// failure as an unreadable one, and the tree then drops it.
TEST_F(DiskRepositoryTest, FileThatVanishesBeforeItsLoadGivesTheReadError)
{
    const QString repo = root() + "/lib";
    ASSERT_TRUE(writeFile(repo + "/gone.tst", "x"));
    ASSERT_TRUE(writeFile(repo + "/kept.tst", "y"));
    RepositorySP repository = addDiskRepository("Lib", repo);
    const ResourceSP gone = childNamed(repository, "gone.tst");
    ASSERT_TRUE(gone);
    // No event is processed between this removal and the load below, so the tree still lists the
    // file and the load has to cope with its absence.
    ASSERT_TRUE(QFile::remove(repo + "/gone.tst"));

    QString error;
    EXPECT_FALSE(gone->asset(error, false, nullptr));
    EXPECT_EQ(gone->assetErrorCode(), AssetLoader::ReadError);
    EXPECT_EQ(error, "Cannot open target file for reading:\n    " + repo + "/gone.tst");
    // Polling runs the event loop, which lets the watcher's notice through and removes the stale
    // entry.
    QTRY_VERIFY_WITH_TIMEOUT(!childNamed(repository, "gone.tst"), 5000);
    EXPECT_EQ(text(childNamed(repository, "kept.tst")), "y");
}

} // namespace
