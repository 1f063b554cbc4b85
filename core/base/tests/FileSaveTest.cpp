#include "FileSave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>

using Oberline::Base::SaveFile;

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

TEST(FileSaveTest, WritesTheDataAndReplacesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/file.txt";
    ASSERT_TRUE(writeText(path, "previous"));
    QString error = "untouched";
    EXPECT_TRUE(SaveFile(
        path, [](QIODevice &device) { return device.write("new") == 3; }, &error));
    EXPECT_EQ(contentOf(path), "new");
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"file.txt"});
}

TEST(FileSaveTest, FailuresKeepTheOldFileAndNameTheCause)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/file.txt";
    ASSERT_TRUE(writeText(path, "previous"));

    // The writer gives up: its own message stays, nothing is replaced.
    QString error;
    EXPECT_FALSE(SaveFile(
        path,
        [&](QIODevice &device) {
            device.write("half");
            error = "writer failed";
            return false;
        },
        &error));
    EXPECT_EQ(error, "writer failed");
    EXPECT_EQ(contentOf(path), "previous");

    // A folder that does not exist cannot take the file.
    error.clear();
    bool called = false;
    EXPECT_FALSE(SaveFile(
        dir.path() + "/missing/file.txt", [&](QIODevice &) { return called = true; }, &error));
    EXPECT_FALSE(called);
    EXPECT_FALSE(error.isEmpty());

    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"file.txt"});
}

// Data that stays in the write buffer only fails when it is flushed, which the
// commit alone lets pass. A child process keeps the lowered limit to itself.
TEST(FileSaveTest, DataCutByTheFileSizeLimitIsAFailure)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/file.txt";
    ASSERT_TRUE(writeText(path, "previous"));
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4096;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                std::_Exit(3);
            QString error;
            const bool saved = SaveFile(
                path, [](QIODevice &device) { return device.write(QByteArray(5000, 'x')) == 5000; }, &error);
            const QByteArray content = contentOf(path);
            std::fprintf(stderr, "saved %d, error '%s', %d bytes\n", int(saved), qPrintable(error),
                         int(content.size()));
            std::_Exit(!saved && content == "previous" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "saved 0, error 'File too large', 8 bytes");
}

TEST(FileSaveTest, PermissionsAreSetBeforeTheFileAppears)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/private.txt";
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFileDevice::Permissions seen;
    EXPECT_TRUE(SaveFile(
        path,
        [&](QIODevice &device) {
            seen = static_cast<QFileDevice &>(device).permissions();
            return device.write("secret") == 6;
        },
        nullptr, owner));
    EXPECT_EQ(seen & 0xF0FF, owner);
    EXPECT_EQ(QFile(path).permissions() & 0xF0FF, owner);
}

// A mark of the right name but of no save ("1"), for what must be kept
// whatever the mark says.
bool setRawMark(const QString &path)
{
    return ::setxattr(QFile::encodeName(path).constData(), "user.hueloom.saving", "1", 1, 0) == 0;
}

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// What a save cut off by a kill leaves beside the file where the system has
// no unnamed temporaries: its named temporary, marked as the save marks it.
// With `held`, the descriptor stays open and locked, as a save still writing
// holds it; the caller closes it.
bool leaveSaveTemporary(const QString &path, int *held = nullptr)
{
    if (!writeText(path, "half a save"))
        return false;
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (handle < 0)
        return false;
    Oberline::Base::Internal::markSaving(handle);
    const bool marked = ::fgetxattr(handle, "user.hueloom.saving", nullptr, 0) > 0;
    if (held && ::flock(handle, LOCK_EX | LOCK_NB) == 0) {
        *held = handle;
        return marked;
    }
    ::close(handle);
    return marked && !held;
}

bool keepsMarks(const QString &folder)
{
    const QString probe = folder + "/probe";
    const bool kept = writeText(probe, "probe") && setRawMark(probe);
    QFile::remove(probe);
    return kept;
}

TEST(FileSaveTest, ASaveRemovesTheTemporariesOfKilledSavesOfTheSameFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/file.txt";
    if (!keepsMarks(dir.path()))
        GTEST_SKIP() << "the test folder's file system keeps no extended attributes";

    // Left by killed saves of this file: removed.
    for (const char *name : {"file.txt.Ab12Cd", "file.txt.zz9ZZ9"})
        ASSERT_TRUE(leaveSaveTemporary(dir.path() + "/" + name));
    // Of another file, of another shape, or a user's own file of the same
    // shape: kept.
    ASSERT_TRUE(leaveSaveTemporary(dir.path() + "/other.txt.Ab12Cd"));
    ASSERT_TRUE(writeText(dir.path() + "/file.txt.Ab12C", "half a save"));
    ASSERT_TRUE(setRawMark(dir.path() + "/file.txt.Ab12C"));
    ASSERT_TRUE(writeText(dir.path() + "/file.txt.backup", "the user's"));
    // A save still writing (it holds its temporary): kept.
    int held = -1;
    ASSERT_TRUE(leaveSaveTemporary(dir.path() + "/file.txt.Live00", &held));

    EXPECT_TRUE(SaveFile(path, [](QIODevice &device) { return device.write("new") == 3; }));
    ::close(held);

    EXPECT_EQ(filesIn(dir.path()),
              (QStringList{"file.txt", "file.txt.Ab12C", "file.txt.Live00", "file.txt.backup", "other.txt.Ab12Cd"}));
    EXPECT_EQ(contentOf(dir.path() + "/file.txt.backup"), "the user's");
    // The saved file is no temporary: a later save keeps it.
    char mark = 0;
    EXPECT_LT(::getxattr(QFile::encodeName(path).constData(), "user.hueloom.saving", &mark, 1), 0);
}

// The mark travels with mv, cp -a and rsync -X: a killed save's temporary
// kept by the user under another name of the same shape, or copied, is
// theirs now; so is a file renamed over a temporary while a save looks at it.
TEST(FileSaveTest, ASaveKeepsAMovedCopiedOrRenamedInFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/file.txt";
    if (!keepsMarks(dir.path()))
        GTEST_SKIP() << "the test folder's file system keeps no extended attributes";

    ASSERT_TRUE(leaveSaveTemporary(dir.path() + "/file.txt.Mv0000"));
    ASSERT_TRUE(QFile::rename(dir.path() + "/file.txt.Mv0000", dir.path() + "/file.txt.backup"));

    // Copied with its mark: the original is the killed save's and goes, the
    // copy is the user's.
    const QString original = dir.path() + "/file.txt.Cp0000";
    const QString copied = dir.path() + "/file.txt.Cp0001";
    ASSERT_TRUE(leaveSaveTemporary(original));
    char mark[PATH_MAX + 32];
    const ssize_t length
        = ::getxattr(QFile::encodeName(original).constData(), "user.hueloom.saving", mark, sizeof mark);
    ASSERT_GT(length, 0);
    ASSERT_TRUE(writeText(copied, "half a save"));
    ASSERT_EQ(::setxattr(QFile::encodeName(copied).constData(), "user.hueloom.saving", mark, size_t(length), 0), 0);

    // A user's file renamed over a killed save's temporary after the save
    // judged it and before it took it.
    const QString replaced = dir.path() + "/file.txt.Rn0000";
    ASSERT_TRUE(leaveSaveTemporary(replaced));
    ASSERT_TRUE(writeText(dir.path() + "/mine", "the user's"));
    int calls = 0;
    Oberline::Base::Internal::beforeTakingStaleTemporary() = [&](const QString &candidate) {
        if (candidate == replaced) {
            ++calls;
            ::rename(QFile::encodeName(dir.path() + "/mine").constData(), QFile::encodeName(candidate).constData());
        }
    };

    EXPECT_TRUE(SaveFile(path, [](QIODevice &device) { return device.write("new") == 3; }));
    Oberline::Base::Internal::beforeTakingStaleTemporary() = nullptr;

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"file.txt", "file.txt.Cp0001", "file.txt.Rn0000", "file.txt.backup"}));
    EXPECT_EQ(contentOf(dir.path() + "/file.txt.backup"), "half a save");
    EXPECT_EQ(contentOf(replaced), "the user's");
}

} // namespace
