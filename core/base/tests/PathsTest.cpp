/*
 * Checks path handling that works on the text of a path, mostly through tables of inputs and
 * expected results. Both slash kinds are read as separators in most functions, while joining adds
 * a forward slash by default. The substitution lists and the validator registry are shared by the
 * whole process, so their tests depend on the state they start from and on the order of their
 * calls. FullPath is the one case that also depends on the working directory.
 */
#include "Paths.h"
#include "FileSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Oberline::Base;

TEST(PathsTest, JoinAndAppend)
{
    const struct
    {
        const char *directory;
        const char *name;
        const char *expected;
    } cases[] = {
        {"/data", "logger.properties", "/data/logger.properties"},
        {"/data/", "logger.properties", "/data/logger.properties"},
        {"", "logger.properties", "/logger.properties"},
        {"/data", "", "/data/"},
        {"C:\\data\\", "x", "C:\\data\\/x"}, // a backslash is no separator to add after
    };
    for (const auto &c : cases)
        EXPECT_EQ(JoinPath(c.directory, c.name), c.expected) << c.directory << " + " << c.name;

    EXPECT_EQ(JoinPath("a", "b", "::"), "a::b");
    EXPECT_EQ(JoinPath("a::", "b", "::"), "a::b");
    // The whole separator has to be present at the end. "a:" ends in only half of "::", so both
    // colons are added and three appear.
    EXPECT_EQ(JoinPath("a:", "b", "::"), "a:::b");
    EXPECT_EQ(JoinPath("a", "b", ""), "ab");

    // An empty path stays empty, since adding a slash would turn it into the root. What gets
    // appended is a forward slash, and only when none is there.
    EXPECT_EQ(AppendBackslash(""), "");
    EXPECT_EQ(AppendBackslash("a"), "a/");
    EXPECT_EQ(AppendBackslash("a/"), "a/");
}

TEST(PathsTest, SplitDirectoryAndNameParts)
{
    const struct
    {
        const char *path;
        const char *directory;
        const char *name;
    } cases[] = {
        {"dir/sub/file.txt", "dir/sub/", "file.txt"},
        {"file.txt", "file.txt", ""},
        {"", "", ""},
        {"/", "/", ""},
        {"dir/", "dir/", ""},
        {"dir\\sub\\file", "dir\\sub\\", "file"},
        {"a/b\\c", "a/b\\", "c"},
        {"///", "///", ""},
    };
    // The folder part keeps its last separator, so folder and name joined together always give
    // back the path in these cases.
    for (const auto &c : cases) {
        std::string directory = "stale";
        std::string name = "stale";
        SplitDirectory(c.path, &directory, &name);
        EXPECT_EQ(directory, c.directory) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        // Without a separator the whole path is the name for FileNameOf, but the folder here.
        const bool hasSeparator = std::strpbrk(c.path, "/\\") != nullptr;
        EXPECT_EQ(FileNameOf(c.path), hasSeparator ? c.name : c.path) << c.path;
        EXPECT_EQ(DirectoryOf(c.path), hasSeparator ? c.directory : "") << c.path;
    }
    std::string only;
    // Either output may be null when the caller wants just one part.
    SplitDirectory("a/b", nullptr, &only);
    EXPECT_EQ(only, "b");
    SplitDirectory("a/b", &only, nullptr);
    EXPECT_EQ(only, "a/");
    // Input and output are the same string here, so the result must not be spoiled by writing to
    // the output too early.
    std::string same = "x/y";
    SplitDirectory(same, &same, nullptr);
    EXPECT_EQ(same, "x/");

    EXPECT_EQ(DirectoryOf("/a/b.txt"), "/a/");
    EXPECT_EQ(DirectoryOf("b.txt"), "");
    EXPECT_EQ(FileNameOf("/a/b.txt"), "b.txt");
}

TEST(PathsTest, Extensions)
{
    const struct
    {
        const char *path;
        const char *stem;
        const char *extension;
    } cases[] = {
        {"archive.tar.gz", "archive.tar", ".gz"},
        {".bashrc", ".bashrc", ""},
        {"dir/.bashrc", "dir/.bashrc", ""},
        {"dir\\.bashrc", "dir\\.bashrc", ""},
        {"a.dir/file", "a.dir/file", ""},
        {"file.", "file", "."},
        {"", "", ""},
        {".", ".", ""},
        {"/", "/", ""},
        {"a/b.c", "a/b", ".c"},
    };
    // The extension includes its dot. A dot that starts the last component is part of the name, so
    // "dir/.bashrc" has no extension, while "file." has the extension ".".
    for (const auto &c : cases) {
        std::string stem = "stale";
        std::string extension = "stale";
        SplitExtension(c.path, &stem, &extension);
        EXPECT_EQ(stem, c.stem) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
    std::string extension;
    SplitExtension("x.png", nullptr, &extension);
    EXPECT_EQ(extension, ".png");

    const struct
    {
        const char *path;
        char character;
        const char *expected;
    } ofCases[] = {
        {"image.png", '.', ".png"},
        {"a.b.c", '.', ".c"},
        {".hidden", '.', ""},
        {"..x", '.', ""},
        {".a.b", '.', ".b"},
        {"dir.d/file", '.', ""},
        {"dir.d\\file", '.', ""},
        {"dir/.x", '.', ".x"}, // only the path's first characters are exempt
        {"name#frag", '#', "#frag"},
        {"#frag", '#', "#frag"},
        {"", '.', ""},
    };
    // Here only dots at the very start of the path are exempt, so "..x" gives nothing but "dir/.x"
    // gives ".x", where SplitExtension would find none. The exemption is for dots alone: "#frag"
    // matches from its first character.
    for (const auto &c : ofCases)
        EXPECT_EQ(ExtensionOf(c.path, c.character), c.expected) << c.path;
}

TEST(PathsTest, ParentPath)
{
    const struct
    {
        const char *path;
        int levels;
        const char *expected;
    } cases[] = {
        {"/a/b/", 1, "/a/"}, {"/a/", 1, "/"},
        {"a/", 2, "../"},    {"a/", 1, ""},
        {"a/", 3, "../../"}, {"/x/a/b/", 2, "/x/"},
        {"/x/a/b/", 3, "/"}, {"/x/a/b/", 9, "/"},
        {"a/b/", 3, "../"},  {"/x/a/file.txt", 1, "/x/"}, // works on the folder part
        {"a\\b\\", 1, "a/"}, {"a//b/", 1, "a//"},
        {"//", 1, "/"},      {"/", 1, ""},
        {"", 1, ""},         {"", 3, "../../"},
        {"/a/b/", 0, "/a/"}, // fewer than one level counts as one
    };
    // Once a relative path runs out of folders, each further level adds "../": "a/" with 3 levels
    // spends one on "a" and gives "../../". An absolute path such as "/x/a/b/" stops at "/"
    // however many levels are asked for.
    for (const auto &c : cases)
        EXPECT_EQ(ParentPath(c.path, c.levels), c.expected) << c.path << " levels " << c.levels;
}

TEST(PathsTest, SlashConversion)
{
    std::string path = "a/b\\c";
    EXPECT_EQ(ToBackslashes(path), "a\\b\\c");
    EXPECT_EQ(ToForwardSlashes(path), "a/b/c");
    char text[] = "x\\y/z";
    EXPECT_STREQ(ToForwardSlashes(text), "x/y/z");
    EXPECT_STREQ(ToBackslashes(text), "x\\y\\z");
    // The cast selects the char pointer overload, for which null comes back as null.
    EXPECT_EQ(ToBackslashes(static_cast<char *>(nullptr)), nullptr);
    EXPECT_EQ(ToForwardSlashes(static_cast<char *>(nullptr)), nullptr);
}

TEST(PathsTest, SplitList)
{
    const struct
    {
        const char *text;
        std::vector<std::string> items;
    } cases[] = {
        {"a;;b;", {"a", "", "b"}}, {"", {}}, {";", {""}}, {";;", {"", ""}}, {"a", {"a"}}, {";a", {"", "a"}},
        {"a;b", {"a", "b"}},
    };
    // A semicolon ends an item rather than standing between two. "a;;b;" therefore gives three
    // items with no empty one at the end, and ";" gives one empty item.
    for (const auto &c : cases) {
        std::vector<std::string> items;
        SplitList(c.text, items);
        EXPECT_EQ(items, c.items) << c.text;
    }
    // New items are appended, so a caller who wants only the new ones must clear the vector first.
    std::vector<std::string> existing{"keep"};
    SplitList("x", existing);
    EXPECT_EQ(existing, (std::vector<std::string>{"keep", "x"}));
}

TEST(PathsTest, CachePathStaysBelowItsFolder)
{
    const struct
    {
        const char *name;
        bool ok;
        const char *expected;
    } cases[] = {
        {"name", true, "/c/name"},
        {"/abs/path", true, "/c/_abs/path"},
        {"\\\\srv\\share\\f", true, "/c/__srv/share/f"},
        {"C:\\dir\\f", true, "/c/C_/dir/f"},
        {"a..b/..c", true, "/c/a..b/..c"},
        {"./x", true, "/c/./x"},
        {"", false, ""},
        {"..", false, ""},
        {"../x", false, ""},
        {"a/../../x", false, ""},
        {"a\\..\\x", false, ""},
        {"a/..", false, ""},
    };
    // Leading slashes and the drive colon become underscores, which keeps absolute names below the
    // cache folder. A component that is exactly ".." is refused, while "a..b" and "..c" are
    // ordinary names. A refusal leaves the output untouched.
    for (const auto &c : cases) {
        std::string path = "untouched";
        EXPECT_EQ(MakeCachePath("/c", c.name, path), c.ok) << c.name;
        EXPECT_EQ(path, c.ok ? c.expected : "untouched") << c.name;
    }
    std::string path;
    // The limit applies to the whole result: 100 + 1 + 159 = 260 characters still fit, and one
    // more is refused.
    const std::string directory(100, 'd');
    EXPECT_TRUE(MakeCachePath(directory, std::string(159, 'n'), path));
    EXPECT_EQ(path.size(), 260u);
    EXPECT_FALSE(MakeCachePath(directory, std::string(160, 'n'), path));
}

TEST(PathsTest, PrefixReplacementAndSubstitutions)
{
    const struct
    {
        const char *path;
        const char *prefix;
        const char *replacement;
        bool replaced;
        const char *expected;
    } cases[] = {
        {"/old/a", "/old", "/new", true, "/new/a"},
        {"/old/a", "", "/new", false, "/old/a"},
        {"/ol", "/old", "/new", false, "/ol"},
        {"/old", "/old", "", true, ""},
        {"", "/old", "/new", false, ""},
    };
    // An empty prefix matches nothing, and a path shorter than the prefix is left alone. The
    // replacement may be empty, which turns "/old" into an empty path.
    for (const auto &c : cases) {
        std::string path = c.path;
        EXPECT_EQ(ReplacePrefix(path, c.prefix, c.replacement), c.replaced) << c.path;
        EXPECT_EQ(path, c.expected) << c.path;
    }

    // Process-wide lists: this test is their only user.
    EXPECT_EQ(SubstitutePath("/share/x"), "/share/x");
    // The replacement comes first, followed by the two prefixes that lead to it.
    AddPathSubstitution("/mnt/share", "/share", "//server/share");
    // Has the same prefix as the entry before it, so it would show up in a result only if the
    // first match did not win.
    AddPathSubstitution("/never", "/share", "");
    // Fills the second list, read back below with index 1, and leaves the first list's entries in
    // place.
    SetPathSubstitutions({{"/second", "/mnt", ""}, {"/other", "/share", ""}});

    // Matches through the alternative prefix. The result starts with "/mnt", yet the second list
    // does not turn it into "/second", because the first list already changed the path.
    EXPECT_EQ(SubstitutePath("//server/share/x"), "/mnt/share/x");
    EXPECT_EQ(SubstitutePath("/share/x"), "/mnt/share/x"); // first matching entry only
    EXPECT_EQ(SubstitutePath("/mnt/y"), "/second/y"); // second list when the first changed nothing
    EXPECT_EQ(SubstitutePath("/elsewhere"), "/elsewhere");
    EXPECT_EQ(SubstitutePath(""), "");

    std::vector<PathSubstitution> first;
    std::vector<PathSubstitution> second;
    GetPathSubstitutions(first, 0);
    GetPathSubstitutions(second, 1);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].alternativePrefix, "//server/share");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1].replacement, "/other");
    SetPathSubstitutions({});
    GetPathSubstitutions(second, 1);
    EXPECT_TRUE(second.empty());
}

namespace {
// Counts validator runs. Tests reset it just before the calls they measure.
int g_calls = 0;
bool rejectsTmp(const std::string &path)
{
    ++g_calls;
    // Searching from position 0 can match only at the start, so this is a prefix test.
    return path.rfind("/tmp", 0) != 0;
}
bool acceptsAll(const std::string &)
{
    ++g_calls;
    return true;
}
} // namespace

TEST(PathsTest, Validators)
{
    // Holds only while no validator is registered, so this check must come before the ones added
    // below.
    EXPECT_TRUE(ValidatePath("/tmp/x")) << "an empty registry accepts";
    AddPathValidator(rejectsTmp);
    AddPathValidator(rejectsTmp);
    AddPathValidator(acceptsAll);
    // A null validator is ignored. The count of 2 below covers only rejectsTmp and acceptsAll.
    AddPathValidator(nullptr);
    g_calls = 0;
    EXPECT_TRUE(ValidatePath("/home/x"));
    EXPECT_EQ(g_calls, 2) << "a check added twice runs once";
    EXPECT_FALSE(ValidatePath("/tmp/x"));
    g_calls = 0;
    // An empty path is accepted without running any validator.
    EXPECT_TRUE(ValidatePath(""));
    EXPECT_EQ(g_calls, 0);
    // One removal is enough although the function was added twice. Removing both validators
    // restores the empty registry that the first check relies on.
    RemovePathValidator(rejectsTmp);
    EXPECT_TRUE(ValidatePath("/tmp/x"));
    RemovePathValidator(acceptsAll);
}

TEST(PathsTest, FullPathResolvesDotsAsText)
{
    const std::string cwd = CurrentDirectory();
    ASSERT_FALSE(cwd.empty());
    const struct
    {
        std::string path;
        std::string expected;
    } cases[] = {
        {"/a/./b/../c", "/a/c"},
        {"/../..", "/"},
        {"/", "/"},
        {"//a//b", "/a/b"},
        {"/a/b/", "/a/b/"},
        {"/a/b/..", "/a"},
        {"", ""},
        {"x/y", cwd == "/" ? "/x/y" : cwd + "/x/y"},
        {".", cwd},
    };
    // The paths need not exist. ".." at the root stays at the root, repeated slashes collapse, and
    // a trailing slash is kept. An empty path stays empty, while "." becomes the working
    // directory.
    for (const auto &c : cases)
        EXPECT_EQ(FullPath(c.path), c.expected) << c.path;
}
