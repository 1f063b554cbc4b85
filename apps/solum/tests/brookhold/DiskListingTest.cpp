// What a disk repository lists of a folder, and which folders the watcher
// follows: both read folders entry by entry and must agree with what QDir's
// listings would give.

#include "ProviderTestSupport.h"

#include "base/FileSystemWatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <algorithm>
#include <memory>

#include <sys/stat.h>
#include <sys/types.h>

using namespace ProviderTest;

namespace {

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// The entries QDir shows as folders and files: what the repository mirrors,
// minus the files no type claims. QDir lets a symbolic link to a pipe or
// device through both filters; the repository takes neither (a pipe is no
// folder, and opening one to read it would wait for a writer).
QStringList qdirListing(const QString &folder)
{
    const QDir dir(folder);
    QStringList names;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            names.append(entry.fileName());
    }
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files)) {
        if (entry.isFile() && entry.fileName().endsWith(".tst"))
            names.append(entry.fileName());
    }
    return sorted(names);
}

class DiskListingTest : public ManagerFixture
{ };

TEST_F(DiskListingTest, ListsWhatQDirListsWithLinksByTheirTargets)
{
    const QString outside = root() + "/outside";
    const QString repo = root() + "/lib";
    ASSERT_TRUE(writeFile(outside + "/far.tst", "far"));
    ASSERT_TRUE(writeFile(outside + "/folder/inner.tst", "inner"));
    ASSERT_TRUE(writeFile(repo + "/plain.tst", "plain"));
    ASSERT_TRUE(writeFile(repo + "/sub/b.tst", "b"));
    ASSERT_TRUE(writeFile(repo + "/.hidden.tst", "x"));
    ASSERT_TRUE(writeFile(repo + "/.hidden-folder/h.tst", "x"));
    ASSERT_TRUE(writeFile(repo + "/sub/.also-hidden.tst", "x"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(repo + "/pipe.tst").constData(), 0600), 0);

    struct Link
    {
        const char *name;
        QString target;
    };
    const Link links[] = {
        {"file-link.tst", outside + "/far.tst"}, // a file, read through the link
        {"folder-link", outside + "/folder"}, // a folder, listed through the link
        {"broken.tst", outside + "/missing.tst"}, // nothing there: a broken link
        {"broken-folder", outside + "/missing"}, // the same, whatever it was
        {"pipe-link.tst", repo + "/pipe.tst"}, // a pipe behind a link: not listed
        {".hidden-link.tst", outside + "/far.tst"}, // hidden by its own name
    };
    for (const Link &link : links)
        ASSERT_TRUE(QFile::link(link.target, repo + "/" + link.name)) << link.name;

    RepositorySP repository = addDiskRepository("Lib", repo);
    const QStringList expected{"file-link.tst", "folder-link", "plain.tst", "sub"};
    ASSERT_TRUE(QDir(repo).entryList(QDir::Dirs | QDir::NoDotAndDotDot).contains("pipe-link.tst"));
    EXPECT_EQ(sorted(childNames(repository)),
              (QStringList{"broken-folder", "broken.tst", "file-link.tst", "folder-link", "plain.tst", "sub"}));
    EXPECT_EQ(qdirListing(repo), expected) << "QDir's view, but for the broken links";
    for (const char *name : {"broken.tst", "broken-folder"}) {
        const ResourceSP broken = childNamed(repository, name);
        ASSERT_TRUE(broken) << name;
        EXPECT_TRUE(broken->isBroken()) << name;
    }

    const ResourceSP sub = childNamed(repository, "sub");
    ASSERT_TRUE(sub);
    EXPECT_EQ(sorted(childNames(sub)), QStringList{"b.tst"});
    EXPECT_EQ(qdirListing(repo + "/sub"), QStringList{"b.tst"});

    // Links leading out of the repository are plain entries of their target's kind.
    const ResourceSP fileLink = childNamed(repository, "file-link.tst");
    ASSERT_TRUE(fileLink);
    EXPECT_EQ(fileLink->resourceType(), testType());
    auto *text = qobject_cast<Text *>(fileLink->asset().data());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "far");

    const ResourceSP folderLink = childNamed(repository, "folder-link");
    ASSERT_TRUE(folderLink);
    EXPECT_EQ(folderLink->resourceType(), ResourceType_Directory);
    EXPECT_EQ(childNames(folderLink), QStringList{"inner.tst"});
    EXPECT_EQ(repository->findResourceByStringId("folder-link/inner.tst")->resourceType(), testType());
}

TEST_F(DiskListingTest, OddNamesAreListedAsTheyAreOnDisk)
{
    const QString repo = root() + "/lib";
    const QStringList names{"with space.tst", QString::fromUtf8("ünï çødé.tst"),
                            "new\nline.tst",  "..two-dots.tst",
                            "trailing.",      "x.tst.zip"};
    for (const QString &name : names)
        ASSERT_TRUE(writeFile(repo + "/" + name, "x"));
    ASSERT_TRUE(QDir().mkpath(repo + "/" + QString::fromUtf8("földer")));

    RepositorySP repository = addDiskRepository("Lib", repo);
    const QStringList expected
        = sorted({"with space.tst", QString::fromUtf8("ünï çødé.tst"), "new\nline.tst", QString::fromUtf8("földer")});
    EXPECT_EQ(sorted(childNames(repository)), expected);
    EXPECT_EQ(qdirListing(repo), expected);
}

// The watcher follows every folder of its own below a watched root, hidden
// ones included, but never enters a symbolic link.
// Every folder below a resource with its children's names in the tree's
// order, which is the order the listing gave.
void describeTree(const ResourceSP &folder, const QString &path, QStringList &out)
{
    QStringList names;
    for (const ResourceSP &child : folder->childResources())
        names.append(child->stringIdentifier());
    out.append(path + ": " + names.join(' '));
    for (const ResourceSP &child : folder->childResources()) {
        if (child->resourceType() == ResourceType_Directory)
            describeTree(child, path + '/' + child->stringIdentifier(), out);
    }
}

TEST_F(DiskListingTest, FoldersListedAheadGiveTheTreeListedInTurn)
{
    // Folders whose last change is long enough ago are listed on a worker
    // while the scan builds the folders before them; with a folder limit
    // every folder is listed in turn. Both must give the same tree, in the
    // same order, whatever the worker had reached; the sets are large enough
    // for it to get ahead.
    const QString repo = root() + "/lib";
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 3; ++b) {
            for (int c = 0; c < 150; ++c)
                ASSERT_TRUE(writeFile(QString("%1/g%2/s%3/f%4.tst").arg(repo).arg(a).arg(b).arg(c), "x"));
            ASSERT_TRUE(writeFile(QString("%1/g%2/s%3/.hidden.tst").arg(repo).arg(a).arg(b), "x"));
        }
        ASSERT_TRUE(writeFile(QString("%1/g%2/top.tst").arg(repo).arg(a), "x"));
    }
    ASSERT_TRUE(QFile::link(repo + "/g1", repo + "/g0/to-g1"));
    ASSERT_TRUE(writeFile(root() + "/outside/o.tst", "o"));
    ASSERT_TRUE(QFile::link(root() + "/outside", repo + "/g2/to-outside"));
    // Past the margin a listing made ahead must keep from the folder's last
    // change.
    QThread::msleep(250);

    QStringList ahead;
    describeTree(addDiskRepository("Ahead", repo), QString(), ahead);

    RepositorySP inTurn(
        qobject_cast<Repository *>(ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr).data()));
    auto *provider = new DiskRepository();
    inTurn->setAsset(provider, false);
    inTurn->setStringIdentifier("InTurn");
    provider->setFolderLimit(1000);
    provider->setDirectoryPath(repo, true);
    provider->setEnabled(true);
    QStringList listed;
    describeTree(inTurn, QString(), listed);

    EXPECT_EQ(ahead, listed);
    // The root, four groups of three sets, and the folder outside through
    // its link; the link within the repository is a link.
    EXPECT_EQ(ahead.size(), 1 + 4 + 4 * 3 + 1) << ahead.join('\n').toStdString();
    EXPECT_EQ(childNamed(childNamed(inTurn, "g0"), "to-g1")->resourceType(), ResourceType_Link);

    // A folder changed just now is listed as it is now.
    ASSERT_TRUE(writeFile(repo + "/g3/s1/late.tst", "x"));
    QStringList again;
    describeTree(addDiskRepository("Again", repo), QString(), again);
    EXPECT_TRUE(std::any_of(again.cbegin(), again.cend(), [](const QString &line) {
        return line.startsWith("/g3/s1: ") && line.contains("late.tst");
    })) << again.join('\n').toStdString();
}

class WatcherListingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_watcher = std::make_unique<Hueloom::FileSystemWatcher>();
        m_dirs = std::make_unique<QSignalSpy>(m_watcher.get(), &Hueloom::FileSystemWatcher::directoryChanged);
    }

    QString root() const { return m_dir.path(); }

    bool seen(const QString &path) const
    {
        for (const QList<QVariant> &arguments : *m_dirs) {
            if (arguments.value(0).toString() == path)
                return true;
        }
        return false;
    }
    bool waitFor(const QString &path, int timeoutMs = 2000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!seen(path) && timer.elapsed() < timeoutMs)
            m_dirs->wait(50);
        return seen(path);
    }
    void settle(int ms = 300)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Hueloom::FileSystemWatcher> m_watcher;
    std::unique_ptr<QSignalSpy> m_dirs;
};

TEST_F(WatcherListingTest, HiddenFoldersAreWatchedAndLinkedFoldersAreNot)
{
    const QString repo = root() + "/repo";
    const QString outside = root() + "/outside";
    ASSERT_TRUE(QDir().mkpath(repo + "/.hidden/Deeper"));
    ASSERT_TRUE(QDir().mkpath(repo + "/Visible"));
    ASSERT_TRUE(QDir().mkpath(outside + "/target"));
    ASSERT_TRUE(QFile::link(outside, repo + "/linked"));
    ASSERT_TRUE(QFile::link(outside + "/gone", repo + "/broken"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(repo + "/pipe").constData(), 0600), 0);

    m_watcher->addPath(repo, false);
    settle(100);
    m_dirs->clear();

    ASSERT_TRUE(writeFile(repo + "/.hidden/Deeper/f.txt", "x"));
    EXPECT_TRUE(waitFor(repo + "/.hidden/Deeper"));
    ASSERT_TRUE(writeFile(repo + "/Visible/f.txt", "x"));
    EXPECT_TRUE(waitFor(repo + "/Visible"));

    // Written and created through the link: the target lies outside.
    m_dirs->clear();
    ASSERT_TRUE(writeFile(repo + "/linked/target/f.txt", "x"));
    ASSERT_TRUE(QDir().mkpath(repo + "/linked/made-through-link"));
    settle();
    for (const QList<QVariant> &arguments : *m_dirs)
        EXPECT_FALSE(arguments.value(0).toString().startsWith(repo + "/linked"))
            << arguments.value(0).toString().toStdString();
}

TEST_F(WatcherListingTest, FoldersMadeLaterAreFollowedThroughHiddenLevels)
{
    const QString repo = root() + "/repo";
    ASSERT_TRUE(QDir().mkpath(repo));
    m_watcher->addPath(repo, false);
    settle(100);

    // Several levels at once, so the lower ones exist before any watch on
    // the upper ones: they are found by listing the new folder.
    ASSERT_TRUE(QDir().mkpath(repo + "/new/.dot/Leaf"));
    EXPECT_TRUE(waitFor(repo));
    settle(100);
    m_dirs->clear();
    ASSERT_TRUE(writeFile(repo + "/new/.dot/Leaf/f.txt", "x"));
    EXPECT_TRUE(waitFor(repo + "/new/.dot/Leaf"));

    // A folder with content moved in whole is listed under its new name.
    const QString prepared = root() + "/prepared";
    ASSERT_TRUE(QDir().mkpath(prepared + "/.inner/b"));
    ASSERT_TRUE(QDir().rename(prepared, repo + "/moved"));
    EXPECT_TRUE(waitFor(repo));
    settle(100);
    m_dirs->clear();
    ASSERT_TRUE(writeFile(repo + "/moved/.inner/b/g.txt", "x"));
    EXPECT_TRUE(waitFor(repo + "/moved/.inner/b"));
}

} // namespace
