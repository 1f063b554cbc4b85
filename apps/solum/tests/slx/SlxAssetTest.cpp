/*
 * Checks how an asset's metadata map is changed, both through its own methods and through property
 * names starting with \"metadata.\". Signal spies count the announcements, because a refused or
 * empty change must stay silent while a real one is announced once. The two ways in differ on
 * purpose in what they do with unchanged and null values.
 */
#include "model/slx/SlxAsset.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using Hueloom::Solum::SlxAsset;

TEST(SlxAssetTest, RenamingKeys)
{
    struct Case
    {
        const char *name;
        QString from;
        QString to;
        bool renamed;
    };
    for (const Case &c :
         {Case{"to itself", "a", "a", false}, Case{"to empty", "a", "", false}, Case{"absent key", "z", "c", false},
          Case{"onto existing", "a", "b", false}, Case{"plain", "a", "c", true}}) {
        SCOPED_TRACE(c.name);
        SlxAsset asset;
        // Set before the spies are attached, so that this change is not counted.
        asset.setMetadata({{"a", 1}, {"b", 2}});
        QSignalSpy changed(&asset, &SlxAsset::metadataChanged);
        QSignalSpy modified(&asset, &Hueloom::Object::assetModified);
        EXPECT_EQ(asset.setMetaKey(c.from, c.to), c.renamed);
        EXPECT_EQ(changed.count(), c.renamed ? 1 : 0);
        EXPECT_EQ(modified.count(), changed.count());
        // Renaming moves the value: 1 is found under \"c\" afterwards, and \"b\" is untouched.
        const QVariantMap expected = c.renamed ? QVariantMap{{"c", 1}, {"b", 2}} : QVariantMap{{"a", 1}, {"b", 2}};
        EXPECT_EQ(asset.metadata(), expected);
    }
}

TEST(SlxAssetTest, ValuesAndRoutedProperties)
{
    SlxAsset asset;
    QSignalSpy changed(&asset, &SlxAsset::metadataChanged);
    EXPECT_FALSE(asset.setMetaValue("", 1));
    EXPECT_TRUE(asset.setMetaValue("zeta", 1));
    EXPECT_TRUE(asset.setMetaValue("alpha", "x"));
    EXPECT_FALSE(asset.setMetaValue("zeta", 1)) << "unchanged";
    // Of the four calls two changed something; the empty key and the repeated value were refused.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(asset.metaKeys(), QStringList({"alpha", "zeta"}));
    // An invalid value removes the key here, whereas the routed write below stores it.
    EXPECT_TRUE(asset.setMetaValue("zeta", QVariant()));
    EXPECT_FALSE(asset.metadata().contains("zeta"));
    EXPECT_FALSE(asset.setMetaValue("absent", QVariant()));
    EXPECT_FALSE(asset.setMetaValue("absent", QVariant(QString())));

    changed.clear();
    EXPECT_TRUE(asset.setProperty("metadata.alpha", "x"));
    EXPECT_EQ(changed.count(), 1) << "routed writes always announce";
    EXPECT_TRUE(asset.setProperty("metadata.null", QVariant()));
    EXPECT_TRUE(asset.metadata().contains("null"));
    EXPECT_EQ(asset.property("metadata.alpha"), QVariant("x"));
    EXPECT_FALSE(asset.property("metadata.absent").isValid());
    EXPECT_FALSE(asset.property("Metadata.alpha").isValid()) << "the prefix is case-sensitive";

    asset.setName("chair");
    EXPECT_EQ(asset.property("name"), QVariant("chair"));

    // The copy must have metadata of its own: it keeps \"x\" after the original changes.
    std::unique_ptr<SlxAsset> copy(asset.clone(nullptr));
    asset.setMetaValue("alpha", "changed");
    EXPECT_EQ(copy->metaValue("alpha"), QVariant("x"));
}
