#include "TextUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Oberline::Base;

namespace {
int sign(int value)
{
    return (value > 0) - (value < 0);
}
} // namespace

TEST(TextUtilsTest, TrimmingAndCase)
{
    const struct
    {
        const char *text;
        const char *left;
        const char *right;
        const char *both;
        const char *first;
        const char *last;
    } cases[] = {
        {"  a b \t", "a b \t", "  a b", "a b", "a", "b"},
        {" \t\f\v\n\r", "", "", "", "", ""},
        {"", "", "", "", "", ""},
        {"x", "x", "x", "x", "x", "x"},
        {"\nxy\r", "xy\r", "\nxy", "xy", "x", "y"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TrimLeft(c.text), c.left) << c.text;
        EXPECT_EQ(TrimRight(c.text), c.right) << c.text;
        EXPECT_EQ(Trim(c.text), c.both) << c.text;
        EXPECT_EQ(FirstNonSpace(c.text), c.first) << c.text;
        EXPECT_EQ(LastNonSpace(c.text), c.last) << c.text;
    }
    EXPECT_EQ(RemoveWhitespace(" a\tb\nc "), "abc");
    EXPECT_EQ(ToLower("AbC-1\xC4"), "abc-1\xC4");
    EXPECT_EQ(ToUpper("AbC-1"), "ABC-1");
}

TEST(TextUtilsTest, SplitAndSuffix)
{
    EXPECT_EQ(SplitAny("a, b,,c", ", "), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitAny(",,", ","), std::vector<std::string>{});
    EXPECT_EQ(SplitAny("", ","), std::vector<std::string>{});
    EXPECT_EQ(SplitAny("abc", ""), (std::vector<std::string>{"abc"}));

    EXPECT_TRUE(EndsWith(std::string("name.txt"), std::string(".txt")));
    EXPECT_TRUE(EndsWith(std::string("x"), std::string()));
    EXPECT_FALSE(EndsWith(std::string("t"), std::string(".txt")));
    EXPECT_TRUE(EndsWith("name.txt", "txt"));
    EXPECT_FALSE(EndsWith("txt", "a.txt"));
    EXPECT_FALSE(EndsWith(nullptr, "a"));
    EXPECT_FALSE(EndsWith("a", nullptr));
}

TEST(TextUtilsTest, BoundedCopyAndAppend)
{
    char buffer[8];
    EXPECT_EQ(CopyText(buffer, "hello world", sizeof buffer), 11u);
    EXPECT_STREQ(buffer, "hello w");
    EXPECT_EQ(CopyText(buffer, "hi", sizeof buffer), 2u);
    EXPECT_STREQ(buffer, "hi");
    EXPECT_EQ(AppendText(buffer, "-there", sizeof buffer), 8u);
    EXPECT_STREQ(buffer, "hi-ther");
    EXPECT_EQ(AppendText(buffer, "x", sizeof buffer), 8u);
    EXPECT_STREQ(buffer, "hi-ther");

    buffer[0] = 'z';
    EXPECT_EQ(CopyText(buffer, "abc", 0), 3u);
    EXPECT_EQ(buffer[0], 'z') << "size 0 writes nothing";
    char full[3] = {'a', 'b', 'c'};
    EXPECT_EQ(AppendText(full, "de", sizeof full), 5u) << "an unterminated buffer counts as full";
    EXPECT_EQ(CopyText(buffer, nullptr, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");

    char out[6];
    EXPECT_EQ(FormatText(out, sizeof out, "%d-%s", 12, "ab"), 5);
    EXPECT_STREQ(out, "12-ab");
    EXPECT_LT(FormatText(out, sizeof out, "%d-%s", 123, "ab"), 0) << "a cut text reports a negative count";
    EXPECT_EQ(out[sizeof out - 1], '\0');

    EXPECT_EQ(FormatFloat(1.5f, 3), "1.5");
    EXPECT_EQ(FormatFloat(3.14159f, 3), "3.14");
}

TEST(TextUtilsTest, NaturalOrder)
{
    const struct
    {
        const char *a;
        const char *b;
        bool flag;
        int expected;
    } cases[] = {
        {"file2", "file10", false, -1},
        {"file10", "file2", false, 1},
        {"file10", "file10", false, 0},
        {"a123", "a129", false, -1},
        {"a12", "a1234", false, -1},
        {"abc", "abd", false, -1},
        {"abc", "abcd", false, -1},
        {"abcd", "abc", false, 1},
        {"A", "a", false, 1}, // upper case sorts after lower case
        {"a", "A", false, -1},
        {"b", "A", false, 1},
        {"", "", false, 0},
        {"", "a", false, -1},
        {"x9y", "x10a", false, -1},
        {"x9y", "x10a", true, 1}, // with the flag the number only breaks ties
        {"x9a", "x10a", true, -1},
        {"007", "7", false, 1},
        {"1a", "a", false, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sign(NaturalCompare(c.a, c.b, c.flag)), c.expected) << c.a << " vs " << c.b << " flag " << c.flag;
    EXPECT_EQ(NaturalCompare(nullptr, "", false), 0);
}
