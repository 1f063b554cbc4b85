#include "ItemsTestSupport.h"

#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/obbaseitemreference.h"

#include <QSignalSpy>

using namespace ItemsTest;

namespace {

class ItemReferenceTest : public ItemsFixture
{
protected:
    void SetUp() override
    {
        ItemsFixture::SetUp();
        group = GroupItemSP(new GroupItem(document.data()));
        group->setIdentifier(20);
        group->insertToParent(sheet.data(), -1, false);
        item = GroupItemSP(new GroupItem(document.data()));
        item->setIdentifier(21);
        item->setName(QStringLiteral("Tracked"));
        item->insertToParent(group.data(), -1, false);
    }

    GroupItemSP group;
    GroupItemSP item;
};

TEST_F(ItemReferenceTest, FollowsTheItemThroughTheTree)
{
    const BaseItemReferenceSP reference(new BaseItemReference());
    EXPECT_EQ(reference->trackedItemId(), -1);
    EXPECT_EQ(reference->trackedItem(), nullptr);

    reference->setTrackedProperty(QStringLiteral("name"));
    QSignalSpy changed(reference.data(), &BaseItemReference::trackedItemChanged);
    reference->setTrackedItem(document.data(), 21);
    EXPECT_EQ(reference->trackedItem(), item.data());
    EXPECT_EQ(reference->currentValue().toString(), QStringLiteral("Tracked"));
    const int afterSet = changed.count();
    reference->setTrackedItem(document.data(), 21);
    EXPECT_EQ(changed.count(), afterSet);

    item->insertToParent(sheet.data(), -1, false);
    EXPECT_EQ(reference->trackedItem(), item.data()) << "moving keeps it tracked";
    group->insertToParent(sheet.data(), -1, false);
    item->removeFromParent();
    EXPECT_EQ(reference->trackedItem(), nullptr) << "removed from the tree";
    item->insertToParent(group.data(), -1, false);
    EXPECT_EQ(reference->trackedItem(), item.data()) << "back in the tree";
}

TEST_F(ItemReferenceTest, StatePropertiesReadTheTrackedVariation)
{
    const BaseItemReferenceSP reference(new BaseItemReference());
    reference->setTrackedProperty(QStringLiteral("state.variantIndex"));
    reference->setTrackedItem(document.data(), 21);
    const VariationSP other(sheet->createAndAddVariation());
    reference->setTrackedVariation(other.data());
    EXPECT_TRUE(reference->currentValue().isValid());
    const BaseItemReferenceSP copy(reference->clone());
    EXPECT_EQ(copy->trackedVariation(), nullptr) << "a clone has no variation until one is set";
    EXPECT_EQ(copy->trackedItem(), item.data());
}

TEST_F(ItemReferenceTest, AStateAddedToTheTrackedVariationLaterIsRead)
{
    const VariationSP later = addVariation(sheet, 9, QStringLiteral("Later"));
    ASSERT_FALSE(later->getStateFor(item.data(), false));
    const BaseItemReferenceSP reference(new BaseItemReference());
    reference->setTrackedProperty(QStringLiteral("state.variantIndex"));
    reference->setTrackedItem(document.data(), 21);
    reference->setTrackedVariation(later.data());
    EXPECT_FALSE(reference->currentValue().isValid()) << "no state yet";

    QSignalSpy values(reference.data(), &PropertyReference::currentValueChanged);
    const auto state = later->addObject<BaseItemState>(item.data());
    ASSERT_TRUE(state);
    EXPECT_EQ(reference->currentValue(), QVariant(0));
    state->source()->setVariantIndex(3);
    EXPECT_EQ(reference->currentValue(), QVariant(3)) << "the new state's changes are followed";
    EXPECT_GE(values.count(), 2);

    later->removeObject(item.data());
    EXPECT_FALSE(reference->currentValue().isValid()) << "gone again";
}

TEST_F(ItemReferenceTest, GoneDocumentsAndVariationsReadAsNone)
{
    const BaseItemReferenceSP reference(new BaseItemReference());
    {
        const DocumentSP temporary(new Document(project.data()));
        reference->setTrackedItem(temporary.data(), 5);
        VariationSP variation(new Variation(sheet.data()));
        reference->setTrackedVariation(variation.data());
        EXPECT_EQ(reference->trackedVariation(), variation.data());
    }
    EXPECT_EQ(reference->trackedItemDocument(), nullptr);
    EXPECT_EQ(reference->trackedVariation(), nullptr);
    reference->setTrackedItemId(6);
    EXPECT_EQ(reference->trackedItem(), nullptr);
}

} // namespace
