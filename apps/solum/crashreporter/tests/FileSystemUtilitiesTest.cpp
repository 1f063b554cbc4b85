/*
 * Checks the path helpers of the base library and the choice of the dump folder, which builds on
 * the same questions: does a path exist, is it a folder, can it be written to. The path functions
 * are tested as plain text operations in tables, the others against a temporary folder. The folder
 * tests set OB_CRASH_DUMP_PATH and check both the returned path and the log line that explains a
 * fallback.
 */
#include "TestSupport.h"

#include "breakpad/FileSystemUtilities.h"
#include "breakpad/MinidumpDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace CrashReporterTest;
namespace Base = Oberline::Base;

TEST(FileSystemUtilities, PathTextKeepsForwardSlashes)
{
    struct Row
    {
        const char *path;
        const char *folder;
        const char *name;
    };
    // The split comes after the last separator, '/' or '\', which stays with the folder. Text
    // without a separator goes to the folder whole and leaves the name empty.
    const Row splits[] = {
        {"/a/b/c.txt", "/a/b/", "c.txt"}, {"name", "name", ""}, {"a/", "a/", ""}, {"a\\b", "a\\", "b"}, {"/", "/", ""}};
    for (const Row &row : splits) {
        SCOPED_TRACE(row.path);
        std::string folder;
        std::string name;
        Base::SplitPath(row.path, &folder, &name);
        EXPECT_EQ(folder, row.folder);
        EXPECT_EQ(name, row.name);
    }
    EXPECT_EQ(Base::AppendSeparator("/a/b"), "/a/b/");
    EXPECT_EQ(Base::AppendSeparator("/a/b/"), "/a/b/");
    // An empty path stays empty; a separator added to it would turn it into the root folder.
    EXPECT_EQ(Base::AppendSeparator(""), "");

    struct Parent
    {
        const char *path;
        int levels;
        const char *expected;
    };
    // A file name is dropped first, so "/a/b/c" and "/a/b/" both lead to "/a/". Levels beyond the
    // start of a relative path become "../": for "a/" and 3, one level uses up "a" and two remain.
    // The root is its own parent.
    const Parent parents[] = {{"/a/b/", 1, "/a/"}, {"/a/b/", 2, "/"},   {"/a/b/c", 1, "/a/"},
                              {"a/", 1, ""},       {"a/", 3, "../../"}, {"/", 1, "/"}};
    for (const Parent &row : parents) {
        SCOPED_TRACE(std::string(row.path) + " " + std::to_string(row.levels));
        EXPECT_EQ(Base::ParentDirectory(row.path, row.levels), row.expected);
    }
}

TEST(FileSystemUtilities, QueriesAndFolderCreation)
{
    QTemporaryDir root;
    const std::string base = root.path().toStdString();
    EXPECT_FALSE(Base::FileExists(""));
    EXPECT_FALSE(Base::IsDirectory(""));
    // A folder counts as an existing file here; IsDirectory makes the distinction.
    EXPECT_TRUE(Base::FileExists(base));
    EXPECT_TRUE(Base::IsDirectory(base));
    EXPECT_TRUE(Base::IsWritable(base));

    const std::string nested = base + "/a/b/c";
    // 0600 has no search permission, without which a normal user could not enter the new folders.
    // The nested folders can be reached only if that bit is added to the mode.
    EXPECT_TRUE(Base::MakeDirectories(nested, 0600));
    EXPECT_TRUE(Base::IsDirectory(base + "/a/b"));
    EXPECT_TRUE(Base::IsDirectory(nested));
    EXPECT_TRUE(Base::MakeDirectories(nested, 0600)); // nothing missing

    // Non-ASCII names are passed as UTF-8 bytes, and Qt looks for the same name on its own, so a
    // wrong conversion on the way would show.
    const std::string unicode = base + "/\xc3\xa9t\xc3\xa9/\xe2\x82\xac";
    EXPECT_TRUE(Base::MakeDirectories(unicode, 0600));
    EXPECT_TRUE(QDir(QString::fromUtf8("%1/\xc3\xa9t\xc3\xa9/\xe2\x82\xac").arg(root.path())).exists());

    QFile file(root.filePath("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(Base::FileExists(file.fileName().toStdString()));
    EXPECT_FALSE(Base::IsDirectory(file.fileName().toStdString()));
    // A plain file in the middle of the path cannot hold a folder, so creation has to report
    // failure.
    EXPECT_FALSE(Base::MakeDirectories(file.fileName().toStdString() + "/below", 0600));
}

TEST(MinidumpDirectory, EnvironmentFolderWhenUsable)
{
    QTemporaryDir root;
    // Never created: the fallback is returned as given, without a check that it exists.
    const std::string fallback = root.path().toStdString() + "/default";
    const std::string plainFile = root.filePath("file").toStdString();
    QFile(QString::fromStdString(plainFile)).open(QIODevice::WriteOnly);
    const std::string missing = root.path().toStdString() + "/new/dumps";

    struct Row
    {
        const char *name;
        // Unset and empty differ: nullopt takes the fallback silently, while an empty value counts
        // as a wrong setting and is logged.
        std::optional<std::string> variable;
        std::string expected;
        std::string logged; // empty: nothing logged
    };
    const Row rows[] = {
        {"unset", std::nullopt, fallback, ""},
        {"missing two levels deep", missing, missing, ""},
        {"existing folder", root.path().toStdString(), root.path().toStdString(), ""},
        {"a file", plainFile, fallback,
         "OB_CRASH_DUMP_PATH exists but is not a directory '" + plainFile + "'. Defaulting to '" + fallback + "'\n"},
        {"empty", std::string(), fallback,
         "OB_CRASH_DUMP_PATH exists but is not a directory ''. Defaulting to '" + fallback + "'\n"},
        {"below a file", plainFile + "/x", fallback,
         "OB_CRASH_DUMP_PATH is set to non-existent and not creatable path '" + plainFile + "/x'. Defaulting to '"
             + fallback + "'\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScopedEnvironment variable("OB_CRASH_DUMP_PATH", row.variable);
        CapturedLog log;
        EXPECT_EQ(Oberline::Breakpad::minidumpDirectory(fallback), row.expected);
        if (row.logged.empty()) {
            EXPECT_EQ(log.text(), "");
        } else {
            EXPECT_EQ(log.count(row.logged), 1) << log.text();
            // Along with the match above, a single line end means that nothing else was logged.
            EXPECT_EQ(log.count("\n"), 1);
        }
    }
    // The missing folder was not just accepted but created, both levels of it.
    EXPECT_TRUE(QDir(QString::fromStdString(missing)).exists());
}

TEST(MinidumpDirectory, ReadOnlyFolderIsRefused)
{
    // Root may write anywhere on a writable file system; a read-only mount
    // refuses everyone.
    std::string readOnly;
    if (geteuid() != 0) {
        // Static, so that the folder outlives this block; QTemporaryDir deletes its folder when
        // destroyed, and the path is used further down.
        static QTemporaryDir root;
        readOnly = root.filePath("locked").toStdString();
        // 0500 lets the owner list and enter the folder but not write to it.
        mkdir(readOnly.c_str(), 0500);
    } else {
        for (const char *candidate : {"/proc/1", "/sys"}) {
            // A candidate is taken only if writing is refused here, as containers and systems
            // differ in how they mount these.
            if (access(candidate, W_OK) != 0) {
                readOnly = candidate;
                break;
            }
        }
    }
    if (readOnly.empty())
        GTEST_SKIP() << "no folder here refuses writing to this user";
    ScopedEnvironment variable("OB_CRASH_DUMP_PATH", readOnly);
    CapturedLog log;
    EXPECT_EQ(Oberline::Breakpad::minidumpDirectory("/fallback"), "/fallback");
    // The path exists and is a folder, so this third message, about writing, is the one expected.
    EXPECT_EQ(
        log.count("OB_CRASH_DUMP_PATH exists but cannot be written to '" + readOnly + "'. Defaulting to '/fallback'\n"),
        1)
        << log.text();
}
