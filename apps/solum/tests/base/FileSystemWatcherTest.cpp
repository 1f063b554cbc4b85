/*
 * Changes real files in a temporary folder and checks which paths a FileSystemWatcher reports
 * through its folder signal and its file signal. Most steps follow one cycle: touch the disk, wait
 * until a spy holds the expected path, then drain and clear the spies. Waiting also runs the event
 * loop, through which notifications are delivered. Silence can only be tested by running that loop
 * for a fixed time and looking afterwards. Paths added with true may be missing at first and are
 * followed through their nearest existing ancestor.
 */
#include "base/FileSystemWatcher.h"

#include "LogRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using Hueloom::FileSystemWatcher;

namespace {

// Changes must reach the owner within a second.
constexpr int kDeadlineMs = 1000;

// Looks through all recorded signals, because one change on disk may cause several. Both signals
// carry the path as their first argument.
bool spyHas(const QSignalSpy &spy, const QString &path)
{
    for (const auto &arguments : spy) {
        if (arguments.value(0).toString() == path)
            return true;
    }
    return false;
}

// A signal recorded before the call also counts, so the spies must be cleared between steps or an
// old report would satisfy the wait for a new one.
bool waitForPath(QSignalSpy &spy, const QString &path, int timeoutMs = kDeadlineMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!spyHas(spy, path)) {
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0)
            return false;
        // This returns on the next signal whatever its path, so the loop looks again and then
        // waits just for the time that is left.
        spy.wait(left);
    }
    return true;
}

// Lets queued notifications arrive for a while, for the cases where nothing may come.
void settle(int ms = 300)
{
    QElapsedTimer timer;
    timer.start();
    // processEvents comes back at once when nothing is queued, so the loop keeps going until the
    // time is up and does not stop at the first quiet moment.
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Append mode creates a missing file and extends an existing one, so the same helper serves for
// adding and for modifying. A failed ASSERT leaves this helper but not the calling test. The file
// is flushed and closed on return.
void writeFile(const QString &path, const QByteArray &content = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append)) << qPrintable(path);
    file.write(content);
}

class FileSystemWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        root = temp.path();
        watcher = std::make_unique<FileSystemWatcher>();
        // The spies are connected before a test adds its first path, so no early signal is missed.
        dirs = std::make_unique<QSignalSpy>(watcher.get(), &FileSystemWatcher::directoryChanged);
        files = std::make_unique<QSignalSpy>(watcher.get(), &FileSystemWatcher::fileChanged);
    }

    QString path(const QString &relative) const { return root + "/" + relative; }
    void clearSpies()
    {
        // Late signals from the previous change are let in first; otherwise they would count
        // towards the next step.
        settle(100);
        dirs->clear();
        files->clear();
    }

    // Members are destroyed from last to first: the spies, then the watcher, and the temporary
    // folder at the end, so the folder is not deleted under a live watcher.
    QTemporaryDir temp;
    QString root;
    std::unique_ptr<FileSystemWatcher> watcher;
    std::unique_ptr<QSignalSpy> dirs;
    std::unique_ptr<QSignalSpy> files;
};

} // namespace

TEST_F(FileSystemWatcherTest, WatchedFolderReportsAddModifyRenameAndRemove)
{
    const QString repo = path("repo");
    ASSERT_TRUE(QDir().mkpath(repo));
    watcher->addPath(repo, false);
    EXPECT_EQ(watcher->directories(), QStringList{repo});

    writeFile(repo + "/a.txt");
    EXPECT_TRUE(waitForPath(*dirs, repo)); // the folder of the new file
    clearSpies();

    // New content is reported as the file itself, although only its folder was added. Adding,
    // renaming and removing are reported as the folder.
    writeFile(repo + "/a.txt", "more");
    EXPECT_TRUE(waitForPath(*files, repo + "/a.txt"));
    clearSpies();

    ASSERT_TRUE(QFile::rename(repo + "/a.txt", repo + "/b.txt"));
    EXPECT_TRUE(waitForPath(*dirs, repo));
    // The new name has been reported through the folder by now; the extra time gives a wrong
    // report of the old name the chance to arrive.
    settle();
    EXPECT_FALSE(spyHas(*files, repo + "/a.txt"));
    EXPECT_FALSE(spyHas(*dirs, repo + "/a.txt"));
    clearSpies();

    ASSERT_TRUE(QFile::remove(repo + "/b.txt"));
    EXPECT_TRUE(waitForPath(*dirs, repo));

    watcher->removePath(repo);
    EXPECT_TRUE(watcher->directories().isEmpty());
    // Drains what was queued before the removal, so that a signal counted below can only come from
    // c.txt.
    clearSpies();
    writeFile(repo + "/c.txt");
    settle();
    EXPECT_EQ(dirs->count() + files->count(), 0);
}

TEST_F(FileSystemWatcherTest, FoldersCreatedAfterTheWatchAreWatchedToo)
{
    const QString repo = path("repo");
    ASSERT_TRUE(QDir().mkpath(repo));
    watcher->addPath(repo, false);

    ASSERT_TRUE(QDir().mkpath(repo + "/sub"));
    // The report on repo shows that the new folder was noticed before a file goes into it. The
    // chain below does without that help.
    EXPECT_TRUE(waitForPath(*dirs, repo));
    writeFile(repo + "/sub/f.txt");
    EXPECT_TRUE(waitForPath(*dirs, repo + "/sub"));
    clearSpies();
    writeFile(repo + "/sub/f.txt", "again");
    EXPECT_TRUE(waitForPath(*files, repo + "/sub/f.txt"));

    // A whole chain made at once, with a file at the bottom before any watch
    // on the new folders could exist.
    ASSERT_TRUE(QDir().mkpath(repo + "/x/y/z"));
    writeFile(repo + "/x/y/z/deep.txt");
    EXPECT_TRUE(waitForPath(*dirs, repo + "/x/y/z"));
    clearSpies();
    writeFile(repo + "/x/y/z/deep.txt", "changed");
    EXPECT_TRUE(waitForPath(*files, repo + "/x/y/z/deep.txt"));

    // A folder moved in from outside is watched under its new name.
    const QString outside = path("outside");
    ASSERT_TRUE(QDir().mkpath(outside + "/inner"));
    // The rename touches just the top folder. The inner one is neither created nor renamed, so it
    // has to be found by looking inside the moved folder.
    ASSERT_TRUE(QDir().rename(outside, repo + "/moved"));
    EXPECT_TRUE(waitForPath(*dirs, repo));
    clearSpies();
    writeFile(repo + "/moved/inner/n.txt");
    EXPECT_TRUE(waitForPath(*dirs, repo + "/moved/inner"));
}

TEST_F(FileSystemWatcherTest, WatchedFileReportsChanges)
{
    const QString file = path("single.txt");
    writeFile(file);
    watcher->addPath(file, false);
    EXPECT_EQ(watcher->files(), QStringList{file});
    writeFile(file, "changed");
    EXPECT_TRUE(waitForPath(*files, file));
}

TEST_F(FileSystemWatcherTest, MissingTrackedFileFollowsItsNearestAncestor)
{
    const QString r = path("r");
    ASSERT_TRUE(QDir().mkpath(r));
    // Neither a nor b.png exists, so r is the nearest ancestor that can be watched. The watcher
    // still lists the requested path, not the ancestor.
    const QString file = r + "/a/b.png";
    HueloomTest::LogRecorder log("Base.FileSystemWatcher");
    watcher->addPath(file, true);
    EXPECT_EQ(watcher->files(), QStringList{file});

    // Progress towards the file is signalled with the file's own path, so a receiver must not
    // conclude from the signal that the file exists.
    ASSERT_TRUE(QDir().mkpath(r + "/a"));
    EXPECT_TRUE(waitForPath(*files, file)); // the file is still missing
    clearSpies();

    writeFile(file);
    EXPECT_TRUE(waitForPath(*files, file));
    clearSpies();

    writeFile(file, "edit"); // now through the file watcher
    EXPECT_TRUE(waitForPath(*files, file));
    clearSpies();

    // Removing the file sends the watcher back to waiting on an ancestor, this time the folder a,
    // which still exists.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_TRUE(waitForPath(*files, file));
    clearSpies();

    writeFile(file); // back again after it vanished
    EXPECT_TRUE(waitForPath(*files, file));
    EXPECT_EQ(log.countContaining("returned error"), 0);
}

TEST_F(FileSystemWatcherTest, MissingPathsShareTheirAncestorsRegistration)
{
    const QString r = path("r");
    ASSERT_TRUE(QDir().mkpath(r));
    HueloomTest::LogRecorder log("Base.FileSystemWatcher");
    const QString first = r + "/one/x.png";
    const QString second = r + "/two/y.png";
    const QString folder = r + "/three"; // no suffix: expected to be a folder
    watcher->addPaths({first, second}, true);
    watcher->addPath(folder, true);
    // Three paths wait on r. The first registers it, and the other two find it already monitored,
    // which makes two messages.
    EXPECT_EQ(log.count("Path is already monitored: " + r.toStdString()), 2);
    // Sorted because the test assumes no order in the list. This local name hides the spy of the
    // same name, which is why this->files is used below.
    QStringList files = watcher->files();
    files.sort();
    EXPECT_EQ(files, (QStringList{first, second}));
    EXPECT_EQ(watcher->directories(), QStringList{folder});

    // Removing one keeps the shared ancestor watched for the others.
    watcher->removePath(first);
    ASSERT_TRUE(QDir().mkpath(r + "/two"));
    EXPECT_TRUE(waitForPath(*this->files, second));
    // A path expected to be a folder is reported through directoryChanged, while the image path
    // above came through fileChanged.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(waitForPath(*dirs, folder));

    watcher->removePaths({second, folder});
    EXPECT_TRUE(watcher->files().isEmpty());
    EXPECT_TRUE(watcher->directories().isEmpty());
    clearSpies();
    // This creates the missing parent of the first path and the second path itself. With all three
    // removed, neither may be reported.
    ASSERT_TRUE(QDir().mkpath(r + "/one"));
    writeFile(r + "/two/y.png");
    settle();
    EXPECT_EQ(dirs->count() + this->files->count(), 0);
}

TEST_F(FileSystemWatcherTest, ASiblingWithTheSamePrefixIsNotInsideTheFolder)
{
    // The text of repo2 begins with that of repo, so a bare prefix comparison would place it
    // inside; the match has to end at a separator.
    const QString repo = path("repo");
    const QString repo2 = path("repo2");
    const QString waiting = repo + "/later/x.png"; // waits on repo
    ASSERT_TRUE(QDir().mkpath(repo));
    watcher->addPath(repo, false);
    watcher->addPath(waiting, true);
    clearSpies();

    // The monitor itself must not take repo2 for a part of repo.
    ASSERT_TRUE(QDir().mkpath(repo2));
    writeFile(repo2 + "/other.txt");
    settle();
    EXPECT_EQ(dirs->count() + files->count(), 0);

    // With a watch that does cover repo2, the watcher must still not report
    // it as inside repo, nor wake the path waiting on repo.
    const QString elsewhere = path("re/missing.png"); // waits on the temporary folder
    watcher->addPath(elsewhere, true);
    clearSpies();
    writeFile(repo2 + "/other.txt", "edit");
    writeFile(repo2 + "/new.txt");
    // Proves that events around repo2 do reach the watcher, so the silence checked next comes from
    // filtering and not from missing events.
    EXPECT_TRUE(waitForPath(*files, elsewhere));
    settle();
    EXPECT_FALSE(spyHas(*dirs, repo2));
    EXPECT_FALSE(spyHas(*files, repo2 + "/other.txt"));
    EXPECT_FALSE(spyHas(*files, waiting));

    writeFile(repo + "/mine.txt");
    EXPECT_TRUE(waitForPath(*dirs, repo));
}

TEST_F(FileSystemWatcherTest, PathsThatCannotExistAreAcceptedQuietly)
{
    const QString plain = path("plain.txt");
    writeFile(plain);
    // The first two lie below a regular file, the last two below a root folder that does not
    // exist.
    const QStringList impossible = {plain + "/below/x.png", plain + "/below", "/nonexistent-hueloom-root/a/b.png",
                                    "/nonexistent-hueloom-root/dir"};
    for (const QString &p : impossible) {
        watcher->addPath(p, true);
        watcher->addPath(p + "-simple", false);
    }
    // Four paths in two forms give eight entries: a path is listed even when there is nothing to
    // watch. The lists are added up because the look of a path decides which one it joins.
    EXPECT_EQ(watcher->files().size() + watcher->directories().size(), 2 * impossible.size());

    // The watcher still works for a real path beside them.
    const QString repo = path("repo");
    ASSERT_TRUE(QDir().mkpath(repo));
    watcher->addPath(repo, false);
    writeFile(repo + "/f.txt");
    EXPECT_TRUE(waitForPath(*dirs, repo));

    for (const QString &p : impossible) {
        watcher->removePath(p);
        watcher->removePath(p + "-simple");
    }
    watcher->removePath("/never/added");
    // Only repo is left; removing a path that was never added changed nothing.
    EXPECT_EQ(watcher->files().size() + watcher->directories().size(), 1);
}

TEST_F(FileSystemWatcherTest, DestroyingTheWatcherWhileChangesArriveEndsCleanly)
{
    const QString repo = path("repo");
    ASSERT_TRUE(QDir().mkpath(repo));
    // Repeated because the moment at which destruction meets an incoming change differs from run
    // to run.
    for (int round = 0; round < 5; ++round) {
        auto local = std::make_unique<FileSystemWatcher>();
        local->addPath(repo, false);
        local->addPath(repo + "/later/file.png", true);
        std::atomic<bool> stop{false};
        std::thread writer([&] {
            for (int i = 0; !stop; ++i) {
                // Twenty names in rotation, so the first lap creates files and later laps truncate
                // and rewrite them.
                QFile file(repo + QString("/f%1.txt").arg(i % 20));
                if (file.open(QIODevice::WriteOnly))
                    file.write("data");
            }
        });
        QSignalSpy spy(local.get(), &FileSystemWatcher::fileChanged);
        // Makes sure changes are flowing before the watcher is destroyed. The count is looked at
        // first because wait sees only signals that arrive after it starts.
        EXPECT_TRUE(spy.count() > 0 || spy.wait(kDeadlineMs));
        // The writer is still running here, so destruction overlaps with new changes.
        local.reset();
        settle(50); // nothing may be delivered to the destroyed watcher
        // Must come before join, or the writer would never leave its loop.
        stop = true;
        writer.join();
    }
}
