/*
 * Exercises the file system functions against real files, folders and symbolic links built inside
 * a temporary folder. The fixture gives each test its own root, and paths made with at() stay
 * below it, so tests do not see each other's files. The working directory is the exception: it
 * belongs to the whole process, so tests that change it put the old one back. The helpers in the
 * unnamed namespace act as callbacks: a filter and a comparator for ScanDirectory, and a progress
 * object that stops FindFiles.
 */
#include "FileSystem.h"
#include "Paths.h"
#include "SystemInfo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace Oberline::Base;

namespace {

// Owns the temporary folder. GoogleTest builds a new fixture object for each test, and
// QTemporaryDir deletes the folder with its contents when that object is destroyed.
class FileSystemTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs with an unusable
    // root.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::string root() const { return m_dir.path().toStdString(); }
    std::string at(const std::string &relative) const { return root() + "/" + relative; }

    // The stream closes when the function returns, so the content is flushed before the caller
    // checks size or existence. The parent folder must already exist.
    void writeFile(const std::string &relative, const std::string &content = "data") const
    {
        std::ofstream out(at(relative), std::ios::binary);
        out << content;
    }
    // Creates one level only, so parents have to be made first. A failed ASSERT leaves this helper
    // but not the calling test.
    void makeDir(const std::string &relative) const { ASSERT_EQ(mkdir(at(relative).c_str(), 0755), 0) << relative; }

    // Directory order is unspecified, so listings are sorted before being compared. The parameter
    // is a copy, which leaves the caller's vector as it was.
    static std::vector<std::string> sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    QTemporaryDir m_dir;
};

// Filter in the style of scandir: zero drops the entry and nonzero keeps it. "c.txt" gives 0,
// while "." and ".." have no extension and are kept.
int rejectTxt(const char *name)
{
    return ExtensionOf(name, '.') == ".txt" ? 0 : 1;
}

// The sort passes pointers to array elements, not the names themselves, so each argument is a
// pointer to a char pointer and needs one dereference before strcmp.
int compareNames(const void *a, const void *b)
{
    return std::strcmp(*static_cast<char *const *>(a), *static_cast<char *const *>(b));
}

// Allows a fixed number of progress queries and then asks for a stop, also checking that the
// search passes its own arguments through.
class StopAfter : public FindFilesProgress
{
public:
    explicit StopAfter(int calls)
        : m_left(calls)
    {
    }
    // Counts queries over the object's whole life, so a test can tell whether a later search asked
    // again.
    int asked = 0;

protected:
    // The decrement happens after the comparison: with m_left at 1, the first query compares 1 and
    // continues, the second compares 0 and stops.
    bool shouldStop(const std::vector<std::string> &, const std::string &extension, bool recursive) override
    {
        ++asked;
        EXPECT_EQ(extension, ".txt");
        EXPECT_TRUE(recursive);
        return m_left-- <= 0;
    }

private:
    int m_left;
};

} // namespace

TEST_F(FileSystemTest, StatusQueries)
{
    writeFile("file.bin", "12345");
    makeDir("folder");
    const struct
    {
        std::string path;
        bool exists;
        bool isFile;
        bool isDirectory;
    } cases[] = {
        {"", false, false, false},
        {at("file.bin"), true, true, false},
        {at("folder"), true, false, true},
        {at("folder/"), true, false, true},
        {at("missing"), false, false, false},
        {at("file.bin/below"), false, false, false},
    };
    // A trailing slash does not stop a folder from being recognised, and a path that runs through
    // a regular file counts as missing.
    for (const auto &c : cases) {
        EXPECT_EQ(Exists(c.path), c.exists) << c.path;
        EXPECT_EQ(IsFile(c.path), c.isFile) << c.path;
        EXPECT_EQ(IsDirectory(c.path), c.isDirectory) << c.path;
    }

    FileStatus status{};
    EXPECT_EQ(StatFile(at("file.bin"), status), 0);
    EXPECT_EQ(status.st_size, 5);
    EXPECT_NE(StatFile("", status), 0) << "an empty path must not read as success";
    EXPECT_NE(StatFile(at("missing"), status), 0);
    EXPECT_TRUE(GetFileStatus(at("folder"), status));
    EXPECT_FALSE(GetFileStatus("", status));

    EXPECT_EQ(FileSize(at("file.bin")), 5u);
    // A missing file reports size 0, the same as an empty one, so the size alone cannot tell them
    // apart.
    EXPECT_EQ(FileSize(at("missing")), 0u);

    EXPECT_TRUE(MakeUserReadWrite(at("file.bin")));
    ASSERT_EQ(stat(at("file.bin").c_str(), &status), 0);
    // The mask removes the file type bits. What remains must be exactly read and write for the
    // owner, with nothing for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_TRUE(IsReadable(at("file.bin")));
    EXPECT_TRUE(IsReadWrite(at("file.bin")));
    EXPECT_TRUE(ChangeMode(at("file.bin"), 0400));
    if (geteuid() != 0) { // root may write anyway
        EXPECT_FALSE(IsWritable(at("file.bin")));
    }
    EXPECT_FALSE(IsReadable(""));
    EXPECT_FALSE(IsWritable(at("missing")));
    EXPECT_FALSE(ChangeMode(at("missing"), 0600));
}

TEST_F(FileSystemTest, CreateDirectories)
{
    makeDir("a");
    EXPECT_TRUE(CreateDirectories(at("a/b/c")));
    EXPECT_TRUE(IsDirectory(at("a/b")));
    EXPECT_TRUE(IsDirectory(at("a/b/c")));
    EXPECT_TRUE(CreateDirectories(at("a/b/c"))) << "an existing folder is success";
    EXPECT_TRUE(CreateDirectories(at("a/b/c/")));

    EXPECT_TRUE(CreateDirectories(at("w\\x\\y"))) << "backslashes separate too";
    EXPECT_TRUE(IsDirectory(at("w/x/y")));

    // A regular file in the middle of the path blocks creation, whether one or two levels are
    // missing below it.
    writeFile("a/file");
    EXPECT_FALSE(CreateDirectories(at("a/file/c")));
    EXPECT_FALSE(CreateDirectories(at("a/file/c/d")));
    EXPECT_FALSE(Exists(at("a/file/c")));

    // The root and the empty path leave nothing to create, which counts as success.
    EXPECT_TRUE(CreateDirectories("/"));
    EXPECT_TRUE(CreateDirectories(""));

    // Unlike CreateDirectories, MakeDirectory makes a single level, fails when the folder exists
    // and fails when the parent is missing.
    EXPECT_TRUE(MakeDirectory(at("single")));
    EXPECT_FALSE(MakeDirectory(at("single")));
    EXPECT_FALSE(MakeDirectory(at("none/single")));
}

TEST_F(FileSystemTest, RemoveAndMove)
{
    makeDir("tree");
    makeDir("tree/sub");
    writeFile("tree/sub/f");
    writeFile("tree/g");
    makeDir("outside");
    writeFile("outside/keep");
    // The link points out of the tree to a folder with a file in it. If removal descended through
    // the link, "outside/keep" would be lost.
    ASSERT_EQ(symlink(at("outside").c_str(), at("tree/link").c_str()), 0);

    EXPECT_TRUE(RemoveDirectoryTree(at("tree")));
    EXPECT_FALSE(Exists(at("tree")));
    EXPECT_TRUE(IsFile(at("outside/keep"))) << "a link inside the tree must not be followed";
    EXPECT_FALSE(RemoveDirectoryTree(at("tree")));
    EXPECT_FALSE(RemoveDirectoryTree(""));

    writeFile("from", "new");
    // The target exists beforehand, so the move has to replace its content rather than refuse.
    writeFile("to", "old");
    EXPECT_TRUE(MoveOrReplaceFile(at("from"), at("to")));
    EXPECT_FALSE(Exists(at("from")));
    std::ifstream in(at("to"));
    std::string content;
    in >> content;
    EXPECT_EQ(content, "new");
    // The source is gone after the first move. The failed second move must leave the target alone,
    // since RemoveFile below still expects to find it.
    EXPECT_FALSE(MoveOrReplaceFile(at("from"), at("to")));

    EXPECT_TRUE(RemoveFile(at("to")));
    EXPECT_FALSE(RemoveFile(at("to")));
}

TEST_F(FileSystemTest, WorkingAndTemporaryFolders)
{
    const std::string before = CurrentDirectory();
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(ChangeDirectory(root()));
    // The temporary root may itself lie behind a symbolic link, so the expected value is resolved
    // first. With a null buffer realpath allocates the result, which must be released with free.
    char *real = realpath(root().c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(CurrentDirectory(), real);
    std::free(real);
    // Neither "x" nor "y" exists, so the ".." has to be resolved without looking at the disk.
    EXPECT_EQ(FullPath("x/../y"), CurrentDirectory() + "/y");
    EXPECT_TRUE(ChangeDirectory(before));
    EXPECT_FALSE(ChangeDirectory(at("missing")));

    const std::string temp = TempDirectory();
    ASSERT_FALSE(temp.empty());
    // The trailing slash lets a caller append a file name directly.
    EXPECT_EQ(temp.back(), '/');
    EXPECT_TRUE(IsDirectory(temp));
}

TEST_F(FileSystemTest, Listing)
{
    makeDir("d");
    makeDir("d/sub");
    makeDir("d/.hidden");
    writeFile("d/a.txt");
    writeFile("d/b.png");
    writeFile("d/.dot.txt");
    ASSERT_EQ(symlink(at("d/sub").c_str(), at("d/linkdir").c_str()), 0);

    std::vector<std::string> files;
    std::vector<std::string> folders;
    // A link to a folder is listed with the folders, and dot names are not hidden.
    EXPECT_TRUE(ListDirectory(at("d"), &files, &folders, ListFileEntries | ListFolderEntries));
    EXPECT_EQ(sorted(files), (std::vector<std::string>{".dot.txt", "a.txt", "b.png"}));
    EXPECT_EQ(sorted(folders), (std::vector<std::string>{".hidden", "linkdir", "sub"}));

    files.clear();
    folders.clear();
    // The files vector is passed but its flag is not set, so it has to stay empty.
    EXPECT_TRUE(ListDirectory(at("d"), &files, &folders, ListFolderEntries));
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(folders.size(), 3u);

    files.clear();
    EXPECT_TRUE(ListFiles(at("d"), files));
    EXPECT_EQ(files.size(), 3u);
    files.clear();
    // A missing folder or an empty path is not an error for ListFiles: it returns true and adds
    // nothing.
    EXPECT_TRUE(ListFiles(at("missing"), files));
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(ListFiles("", files));
    EXPECT_TRUE(files.empty());

    std::vector<std::string> names;
    EXPECT_TRUE(ListDirectoryEntries(at("d"), names));
    // Three files and three folders make 6, so "." and ".." are left out here, unlike in the
    // pattern listing below.
    EXPECT_EQ(names.size(), 6u);

    std::vector<std::string> paths;
    EXPECT_TRUE(ListDirectoryPaths(at("d/*.txt"), paths));
    EXPECT_EQ(sorted(paths), (std::vector<std::string>{at("d/.dot.txt"), at("d/a.txt")}));
    paths.clear();
    ListDirectoryPaths(at("d/*"), paths);
    EXPECT_NE(std::find(paths.begin(), paths.end(), at("d/..")), paths.end()) << "\".\" and \"..\" are listed";
    // The six entries plus "." and ".." make 8.
    EXPECT_EQ(paths.size(), 8u);
    paths.clear();
    // Nothing follows the last slash, so there is no pattern to match. The missing folder adds
    // nothing either.
    ListDirectoryPaths(at("d/"), paths);
    ListDirectoryPaths(at("missing/*"), paths);
    EXPECT_TRUE(paths.empty());

    const std::string before = CurrentDirectory();
    ASSERT_TRUE(ChangeDirectory(at("d")));
    ListDirectoryPaths("*.png", paths);
    ASSERT_TRUE(ChangeDirectory(before));
    EXPECT_EQ(paths, (std::vector<std::string>{"b.png"})) << "names stay relative to the current folder";

    // The old entry must vanish, which shows that this function replaces the output. The missing
    // folder is skipped without ending the search.
    paths = {"stale"};
    ListDirectoryPathsIn({at("d"), at("missing"), at("d/sub")}, "*.png", paths);
    EXPECT_EQ(paths, (std::vector<std::string>{at("d/b.png")}));
}

TEST_F(FileSystemTest, ScanDirectory)
{
    makeDir("s");
    writeFile("s/c.txt");
    writeFile("s/b");
    writeFile("s/a");

    char **names = nullptr;
    // The folder yields ".", "..", "a", "b" and "c.txt". The filter drops the last, leaving 4
    // names in strcmp order.
    const int count = ScanDirectory(at("s"), &names, rejectTxt, compareNames);
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(count, 4);
    EXPECT_STREQ(names[0], ".");
    EXPECT_STREQ(names[1], "..");
    EXPECT_STREQ(names[2], "a");
    EXPECT_STREQ(names[3], "b");
    // A null pointer follows the last name, so the array has one slot more than the count.
    EXPECT_EQ(names[4], nullptr);
    // The caller owns the result: each name is freed first, then the array that holds them.
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);

    // Any non-null value will do, because it shows that the failing call really resets the pointer
    // to null.
    names = reinterpret_cast<char **>(&names);
    EXPECT_EQ(ScanDirectory(at("missing"), &names, nullptr, nullptr), 0);
    EXPECT_EQ(names, nullptr);
    EXPECT_EQ(ScanDirectory(at("s"), nullptr, nullptr, nullptr), 0);

    // Enough names to make the array grow more than once.
    makeDir("many");
    for (int i = 0; i < 70; ++i)
        writeFile("many/" + std::to_string(i));
    // The 70 files plus "." and ".." give 72, as a null filter keeps everything.
    const int many = ScanDirectory(at("many"), &names, nullptr, nullptr);
    EXPECT_EQ(many, 72);
    EXPECT_EQ(names[many], nullptr);
    for (int i = 0; i < many; ++i)
        std::free(names[i]);
    std::free(names);
}

TEST_F(FileSystemTest, FindFiles)
{
    makeDir("f");
    makeDir("f/sub");
    makeDir("f/sub/deeper");
    makeDir("f/.hidden");
    writeFile("f/top.txt");
    writeFile("f/top.png");
    writeFile("f/sub/mid.txt");
    writeFile("f/sub/deeper/low.txt");
    writeFile("f/.hidden/secret.txt");
    // A link back up must not make the search run away.
    ASSERT_EQ(symlink(at("f").c_str(), at("f/sub/loop").c_str()), 0);

    std::vector<std::string> found;
    EXPECT_TRUE(FindFiles(at("f"), found, ".txt", false));
    EXPECT_EQ(found, (std::vector<std::string>{"top.txt"}));

    found.clear();
    // With the fifth argument true the hidden folder is skipped. Each name appears once, so the
    // loop link is not followed.
    EXPECT_TRUE(FindFiles(at("f"), found, ".txt", true, true));
    EXPECT_EQ(sorted(found), (std::vector<std::string>{"low.txt", "mid.txt", "top.txt"}));

    found.clear();
    // With the fifth argument false "secret.txt" is found too, and Paths returns full paths in
    // place of bare names.
    EXPECT_TRUE(FindFiles(at("f"), found, ".txt", true, false, nullptr, FindFilesResult::Paths));
    EXPECT_EQ(sorted(found), (std::vector<std::string>{at("f/.hidden/secret.txt"), at("f/sub/deeper/low.txt"),
                                                       at("f/sub/mid.txt"), at("f/top.txt")}));

    found.clear();
    // An empty extension accepts any file: "top.txt" and "top.png" count, the folders beside them
    // do not.
    EXPECT_TRUE(FindFiles(at("f"), found, "", false));
    EXPECT_EQ(found.size(), 2u);

    StopAfter progress(1);
    found.clear();
    EXPECT_FALSE(FindFiles(at("f"), found, ".txt", true, true, &progress));
    const int asked = progress.asked;
    // The same progress object is reused on purpose. The second search ends without a single new
    // query, so a fresh search needs a fresh object.
    found.clear();
    EXPECT_FALSE(FindFiles(at("f"), found, ".txt", true, true, &progress)) << "a stop is remembered";
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(progress.asked, asked);

    // The marker text shows whether the output is written. A failed search must leave it
    // unchanged, which the last check confirms for three failures.
    std::string hit = "untouched";
    EXPECT_TRUE(FindFileRecursive(at("f"), "low.txt", hit));
    EXPECT_EQ(hit, at("f/sub/deeper/low.txt"));
    EXPECT_TRUE(FindFileRecursive(at("f"), "top.txt", hit));
    EXPECT_EQ(hit, at("f/top.txt"));
    hit = "untouched";
    EXPECT_FALSE(FindFileRecursive(at("f"), "absent.txt", hit));
    EXPECT_FALSE(FindFileRecursive(at("f"), "sub", hit)) << "folders are not files";
    EXPECT_FALSE(FindFileRecursive(at("missing"), "x", hit));
    EXPECT_EQ(hit, "untouched");
}

TEST_F(FileSystemTest, Libraries)
{
    std::string path;
    // A null handle stands for the running program itself.
    EXPECT_TRUE(ModuleFileName(nullptr, path));
    EXPECT_EQ(path, GetFullExecutablePath());

    EXPECT_EQ(LoadLibraryFromPath(""), nullptr);
    EXPECT_EQ(LoadLibraryFromPath(at("missing.so")), nullptr);
    // A bare name leaves the lookup to the dynamic loader. The path found for this handle supplies
    // a real folder for the searches below.
    void *math = LoadLibraryFromPath("libm.so.6");
    ASSERT_NE(math, nullptr);
    ASSERT_TRUE(ModuleFileName(math, path));
    EXPECT_EQ(FileNameOf(path), "libm.so.6");
    const std::string folder = DirectoryOf(path);

    // The loader returns the same handle for a library that is already loaded, so equality proves
    // the right file was opened. Missing folders are passed over, as are null entries in the next
    // call.
    EXPECT_EQ(LoadLibraryFromFolders("libm.so.6", std::vector<std::string>{at("missing"), folder}), math);
    EXPECT_EQ(LoadLibraryFromFolders("libm.so.6", std::vector<const char *>{nullptr, folder.c_str()}), math);
    // The library could be loaded by its bare name, yet the result is null: only the given folders
    // are searched.
    EXPECT_EQ(LoadLibraryFromFolders("libm.so.6", std::vector<std::string>{at("missing")}), nullptr);
    EXPECT_EQ(LoadLibraryFromFolders("libm.so.6", std::vector<std::string>{}), nullptr);
}
