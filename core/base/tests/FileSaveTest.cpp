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

// What a save cut off by a kill leaves beside the file: its temporary, marked
// as a save's.
bool leaveKilledSaveTemporary(const QString &path)
{
    if (!writeText(path, "half a save"))
        return false;
    return ::setxattr(QFile::encodeName(path).constData(), "user.hueloom.saving", "1", 1, 0) == 0;
}

TEST(FileSaveTest, ASaveRemovesTheTemporariesOfKilledSavesOfTheSameFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/file.txt";
    if (!leaveKilledSaveTemporary(dir.path() + "/probe.txt.Ab12Cd"))
        GTEST_SKIP() << "the test folder's file system keeps no extended attributes";
    ASSERT_TRUE(QFile::remove(dir.path() + "/probe.txt.Ab12Cd"));

    // Left by killed saves of this file: removed.
    for (const char *name : {"file.txt.Ab12Cd", "file.txt.zz9ZZ9"})
        ASSERT_TRUE(leaveKilledSaveTemporary(dir.path() + "/" + name));
    // Of another file, of another shape, or a user's own file of the same
    // shape: kept.
    ASSERT_TRUE(leaveKilledSaveTemporary(dir.path() + "/other.txt.Ab12Cd"));
    ASSERT_TRUE(leaveKilledSaveTemporary(dir.path() + "/file.txt.Ab12C"));
    ASSERT_TRUE(writeText(dir.path() + "/file.txt.backup", "the user's"));
    // A save still writing (it holds its temporary): kept.
    const QString live = dir.path() + "/file.txt.Live00";
    ASSERT_TRUE(leaveKilledSaveTemporary(live));
    const int held = ::open(QFile::encodeName(live).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    EXPECT_TRUE(SaveFile(path, [](QIODevice &device) { return device.write("new") == 3; }));
    ::close(held);

    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left,
              (QStringList{"file.txt", "file.txt.Ab12C", "file.txt.Live00", "file.txt.backup", "other.txt.Ab12Cd"}));
    EXPECT_EQ(contentOf(dir.path() + "/file.txt.backup"), "the user's");
    // The saved file is no temporary: a later save keeps it.
    char mark = 0;
    EXPECT_LT(::getxattr(QFile::encodeName(path).constData(), "user.hueloom.saving", &mark, 1), 0);
}

} // namespace
