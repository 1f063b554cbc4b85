#include "model/brookhold/StringIdentifiers.h"

#include <gtest/gtest.h>

using namespace Hueloom::Brookhold;

TEST(StringIdentifiers, Constants)
{
    EXPECT_EQ(QString("file"), kRepositoryName_LocalFile);
    EXPECT_EQ(QString("/file/"), kStringIdPrefix_LocalFile);
    EXPECT_EQ(QString(".."), kPathParentResource);
    EXPECT_EQ(QString("brookhold://"), kFileProtocol_Brookhold);
}

TEST(StringIdentifiers, ParentOf)
{
    struct Case
    {
        const char *parent;
        const char *child;
        bool expected;
    };
    const Case cases[] = {
        {"/a", "/a", true}, {"/a", "/a/b", true}, {"/a", "/ab", false}, {"/a/b", "/a", false},
        {"", "/x", true},   {"", "", true},       {"", "x", false},     {"/A", "/a/b", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, isStringIdentifierParentOf(c.parent, c.child)) << c.parent << " / " << c.child;
}

TEST(StringIdentifiers, SplittingAndJoining)
{
    EXPECT_EQ(QString(""), getLeafResourceStringIdentifier("/Projects/a/"));
    EXPECT_EQ(QString("a.png"), getLeafResourceStringIdentifier("/Projects/a.png"));
    EXPECT_EQ(QString("seg"), getLeafResourceStringIdentifier("seg"));

    EXPECT_EQ(QString(""), getParentResourceStringIdentifier("/Projects"));
    EXPECT_EQ(QString(""), getParentResourceStringIdentifier("seg"));
    EXPECT_EQ(QString("/Projects/a"), getParentResourceStringIdentifier("/Projects/a/b.png"));
    EXPECT_EQ(QString("/file//home/u"), getParentResourceStringIdentifier("/file//home/u/logo.png"));

    EXPECT_EQ(QString(""), joinResourceStringIdentifiers("", ""));
    EXPECT_EQ(QString("b"), joinResourceStringIdentifiers("", "b"));
    EXPECT_EQ(QString("/a"), joinResourceStringIdentifiers("/a", ""));
    EXPECT_EQ(QString("/a/b"), joinResourceStringIdentifiers("/a", "b"));
}

TEST(StringIdentifiers, PlainNames)
{
    struct Case
    {
        const char *id;
        bool expected;
    };
    const Case cases[] = {
        {"a.png", true}, {"@x", true},  {"...", true},  {".hidden", true}, {"", false},
        {".", false},    {"..", false}, {"a/b", false}, {"/a", false},     {"a/", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, isPlainStringIdentifier(c.id)) << c.id;
}

TEST(StringIdentifiers, FilesystemRoundTrip)
{
    const QString P = kStringIdPrefix_LocalFile;
    const QString U = kFileProtocol_Brookhold;
    struct Case
    {
        QString identifier;
        QString path;
        QString back;
    };
    const Case cases[] = {
        {P + "C:/Designs/logo.png", "C:/Designs/logo.png", P + "C:/Designs/logo.png"},
        {P + "C:/Designs/", "C:/Designs", P + "C:/Designs"},
        {P + "C:/", "C:/", P + "C:/"},
        {P + "C:", "C:/", P + "C:/"},
        {"/Projects/a.png", U + "/Projects/a.png", "/Projects/a.png"},
        // Linux paths keep the double slash of the identifier.
        {"/file//home/u/logo.png", "/home/u/logo.png", "/file//home/u/logo.png"},
        {"/file//home/u/", "/home/u", "/file//home/u"},
        {"/file//", "/", "/file//"},
        // Stored text cannot walk out of a folder: the path is canonical.
        {"/file//home/u/../../etc/passwd", "/etc/passwd", "/file//etc/passwd"},
        {"/file//home/./u//a.png", "/home/u/a.png", "/file//home/u/a.png"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.path, stringIdentifierToFilesystemPath(c.identifier)) << qPrintable(c.identifier);
        EXPECT_EQ(c.back, stringIdentifierFromFilesystemPath(c.path)) << qPrintable(c.identifier);
    }
    EXPECT_TRUE(isStringIdentifierAFilesystemPath("/file//x"));
    EXPECT_FALSE(isStringIdentifierAFilesystemPath("/file"));
    EXPECT_FALSE(isStringIdentifierAFilesystemPath("/files/x"));
    // A path is taken as it is: no separator or case normalisation.
    EXPECT_EQ(P + "D:\\A\\b.png", stringIdentifierFromFilesystemPath("D:\\A\\b.png"));
}
