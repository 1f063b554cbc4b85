/*
 * Pins down how the asset helpers choose free names and identifiers and how they find their way in
 * an object tree. The name and identifier checks pass in the existing entries and compare the
 * result, with no state between calls. The tree checks share one small hierarchy, built first,
 * whose insertion order decides the expected indices and name lists.
 */
#include "model/base/AssetHelpers.h"

#include <gtest/gtest.h>

using namespace Hueloom;

TEST(AssetHelpers, UniqueNames)
{
    EXPECT_EQ(QString("Swatch 1"), AssetHelpers::uniqueName({}, "Swatch"));
    EXPECT_EQ(QString("Swatch 2"), AssetHelpers::uniqueName({"Swatch 1"}, "Swatch"));
    EXPECT_EQ(QString("Swatch 1"), AssetHelpers::uniqueName({"Swatch"}, "Swatch")); // the base alone never

    struct Case
    {
        QStringList existing;
        QString name;
        QString extension;
        QString expected;
    };
    // A trailing number is stripped before the search, which tries the bare name and then counts
    // from 1. "Logo (2)" becomes "Logo"; with "Logo.png" taken the result is "Logo (1).png", not
    // the name asked for.
    const Case cases[] = {
        {{}, "Logo (2)", ".png", "Logo.png"},
        {{"Logo.png"}, "Logo (2)", ".png", "Logo (1).png"},
        {{"Logo.png", "Logo (1).png"}, "Logo", ".png", "Logo (2).png"},
        {{"logo.png"}, "Logo", ".png", "Logo.png"}, // case-sensitive
        {{"Library"}, "Library", "", "Library (1)"},
        {{"A (x)"}, "A (x)", "", "A (x) (1)"}, // only a number in brackets is stripped
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, AssetHelpers::uniqueFileName(c.existing, c.name, c.extension)) << qPrintable(c.name);
    EXPECT_EQ(QString("Library (1)"), AssetHelpers::uniqueImportName({"Library"}, "Library (4)"));
}

TEST(AssetHelpers, UniqueIdentifiers)
{
    EXPECT_EQ(0, AssetHelpers::uniqueIdentifier({}));
    EXPECT_EQ(2, AssetHelpers::uniqueIdentifier({1}));
    // The results fit a search that starts at the number of entries and moves up past taken
    // values: {0, 5} starts at 2 and stays there although 1 is free, while {1} starts at 1, finds
    // it taken and gives 2.
    EXPECT_EQ(2, AssetHelpers::uniqueIdentifier({0, 5}));
    EXPECT_EQ(3, AssetHelpers::uniqueIdentifier({0, 1, 2}));
    EXPECT_EQ(1, AssetHelpers::uniqueIdentifier({5}));
    // 0 is never handed out where stored references read it as "none".
    EXPECT_EQ(1, AssetHelpers::uniqueReferenceIdentifier({}));
    EXPECT_EQ(2, AssetHelpers::uniqueReferenceIdentifier({1}));
    EXPECT_EQ(2, AssetHelpers::uniqueReferenceIdentifier({0, 5}));
}

TEST(AssetHelpers, CommonParents)
{
    ObjectSP root(new Object());
    ObjectSP a(new Object());
    ObjectSP b(new Object());
    ObjectSP a1(new Object());
    // a is added before b, which gives them the indices 0 and 1 under root that are expected
    // below.
    a->addToParent(root.data());
    b->addToParent(root.data());
    a1->addToParent(a.data());

    EXPECT_EQ(root, AssetHelpers::commonParent({a, b}));
    EXPECT_EQ(root, AssetHelpers::commonParent({a, a1})); // an object and its child: the object's parent
    EXPECT_EQ(root, AssetHelpers::commonParent({a1, b}));
    EXPECT_EQ(a, AssetHelpers::commonParent({a1}));
    EXPECT_TRUE(AssetHelpers::commonParent({}).isNull());
    // The root has no parent to return, so the result is null.
    EXPECT_TRUE(AssetHelpers::commonParent({root}).isNull());

    int first = 0;
    int second = 0;
    EXPECT_EQ(root, AssetHelpers::commonParentAndIndices(a.data(), b.data(), first, second));
    EXPECT_EQ(0, first);
    EXPECT_EQ(1, second);
    // The indices belong to the branches directly under the common parent: a1 counts as 0 because
    // its ancestor a is root's first child.
    EXPECT_EQ(root, AssetHelpers::commonParentAndIndices(a1.data(), b.data(), first, second));
    EXPECT_EQ(0, first);
    EXPECT_EQ(1, second);
    ObjectSP loose(new Object());
    // Without a common parent both indices are overwritten with -1, so the 0 and 1 of the previous
    // call do not linger.
    EXPECT_TRUE(AssetHelpers::commonParentAndIndices(a.data(), loose.data(), first, second).isNull());
    EXPECT_EQ(-1, first);
    EXPECT_EQ(-1, second);

    a->setName("a");
    a1->setName("a1");
    b->setName("b");
    root->setName("root");
    // The list starts with the root itself and goes depth first, so a1 comes before b; childNames
    // stops at the direct children.
    EXPECT_EQ(QStringList({"root", "a", "a1", "b"}), AssetHelpers::treeNames(root.data()));
    EXPECT_EQ(QStringList({"a", "b"}), AssetHelpers::childNames(root.data()));
}
