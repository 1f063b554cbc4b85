/*
 * Checks that the members of a LinkedItemsGroup hold the same map from part to live material,
 * wherever a change starts. The tests build items on the fixture's sheet, put them into a group
 * through addItem or setItems, change a material on a member or on the group, and compare the maps
 * afterwards. Signal spies count the notifications, so a repeated call or an echo that does its
 * work twice shows up as a wrong number. The later tests deal with membership itself: leaving a
 * group, belonging to two groups, leaving the document and being copied.
 */
#include "LinkedTestSupport.h"

#include "model/canvas/oboperations.h"

namespace LinkedTest {

class LinkedItemsGroupTest : public LinkedFixture
{ };

TEST_F(LinkedItemsGroupTest, MembersMergeTheirPartsAndThenShareEveryMaterial)
{
    const PartsItemSP first = addParts(sheet.data(), QStringLiteral("first"));
    const PartsItemSP second = addParts(sheet.data(), QStringLiteral("second"));
    const LiveMaterialSP a = newMaterial(), b = newMaterial(), c = newMaterial();
    // Both items know the left part but with different materials, and the right part is known to
    // second alone, so the merge has one conflict and one addition to settle.
    first->setMaterials({{left(), a}});
    second->setMaterials({{left(), b}, {right(), c}});
    const LinkedItemsGroupSP group = newGroup();
    QSignalSpy itemsChanged(group.data(), &LinkedItemsGroup::linkedItemsChanged);
    QSignalSpy linked(sheet.data(), &SheetItem::itemLinked);

    group->addItem(first.data());
    // The group was empty, so it takes the first member's map as it is.
    EXPECT_EQ(group->materials(), first->materials());
    group->addItem(second.data());
    // The newcomer's unknown part reaches the first member; for the part both
    // know, the group's material wins.
    const LinkedItemsGroup::MaterialMap expected{{left(), a}, {right(), c}};
    EXPECT_EQ(group->materials(), expected);
    EXPECT_EQ(first->materials(), expected);
    EXPECT_EQ(second->materials(), expected);
    // One signal for each of the two items taken in, although the second one also changed the
    // first member's map.
    EXPECT_EQ(itemsChanged.count(), 2);
    EXPECT_EQ(linked.count(), 2);
    EXPECT_EQ(Operations::findLinkedItemsGroupForItem(*second), group.data());
    EXPECT_EQ(Operations::findLinkedItemsGroupForMaterial(*document, c), group.data());
    // b lost against a in the merge and is in no map any more, so no group is found for it. A null
    // material finds none either.
    EXPECT_EQ(Operations::findLinkedItemsGroupForMaterial(*document, b), nullptr);
    EXPECT_EQ(Operations::findLinkedItemsGroupForMaterial(*document, LiveMaterialSP()), nullptr);

    // This spy starts after the merge, so its count begins at zero; the other two go on from 2.
    // Adding a member again or adding null must leave all three where they are.
    QSignalSpy materialsChanged(group.data(), &LinkedItemsGroup::materialsChanged);
    group->addItem(first.data());
    group->addItem(nullptr);
    EXPECT_EQ(itemsChanged.count(), 2);
    EXPECT_EQ(materialsChanged.count(), 0);
    EXPECT_EQ(linked.count(), 2);
}

TEST_F(LinkedItemsGroupTest, APartMaterialChangeReachesEveryMemberOnce)
{
    const PartsItemSP first = addParts(sheet.data(), QStringLiteral("first"));
    const PartsItemSP second = addParts(sheet.data(), QStringLiteral("second"));
    const PartsItemSP third = addParts(sheet.data(), QStringLiteral("third"));
    first->setMaterials({{left(), newMaterial()}, {right(), newMaterial()}});
    const LinkedItemsGroupSP group = newGroup();
    // As the document reader fills a group: its map first, then its members.
    group->setMaterials(first->materials());
    // second and third bring no materials, so whatever they hold after this call came out of the
    // group's map.
    group->setItems({first.data(), second.data(), third.data()});
    EXPECT_EQ(third->materials(), first->materials());
    EXPECT_EQ(third->materials().size(), 2);

    QSignalSpy materialsChanged(group.data(), &LinkedItemsGroup::materialsChanged);
    const LiveMaterialSP fresh = newMaterial();
    // The change enters through a member: it goes from second to the group and from there to first
    // and third. The updates of those two come back to the group, which must not announce them
    // again, hence a count of one.
    second->setMaterialForPartId(left(), fresh);
    EXPECT_EQ(materialsChanged.count(), 1);
    for (const PartsItemSP &item : {first, second, third}) {
        SCOPED_TRACE(item->name().toStdString());
        EXPECT_EQ(item->materialForPartId(left()), fresh);
    }
    // Three owners for three members: the group's own map does not add a fourth.
    EXPECT_EQ(fresh->owners().size(), 3);

    // Setting a null material takes the key out of the map instead of leaving an empty entry, and
    // the removal spreads like any other change.
    third->setMaterialForPartId(right(), LiveMaterialSP());
    EXPECT_FALSE(group->materials().contains(right()));
    EXPECT_FALSE(first->materials().contains(right()));
    EXPECT_FALSE(second->materials().contains(right()));
}

TEST_F(LinkedItemsGroupTest, AnItemLeavingGetsCopiesWithTheSharedColoursAndStates)
{
    const VariationSP stored = addVariation(sheet, 5, QStringLiteral("Blue"));
    const PartsItemSP first = addParts(sheet.data(), QStringLiteral("first"));
    const PartsItemSP second = addParts(sheet.data(), QStringLiteral("second"));
    const LiveMaterialSP shared = newMaterial(QStringLiteral("paint"));
    // The same material sits under both keys, which lets the test tell one copy per material from
    // one copy per key.
    first->setMaterials({{left(), shared}, {right(), shared}});
    const LinkedItemsGroupSP group = newGroup();
    group->addItem(first.data());
    group->addItem(second.data());
    stored->addObject(shared.data());
    const SwatchSP red = swatch(Qt::red), blue = swatch(Qt::blue);
    // The working colours get red and the stored variation blue. With two different colours, a
    // copy that carried over just one of them, or mixed them up, would be noticed.
    sheet->workingColors()->setObjectSwatch(shared.data(), 0, red.data());
    stored->colorAssignment()->setObjectSwatch(shared.data(), 0, blue.data());

    QSignalSpy unlinked(sheet.data(), &SheetItem::itemUnlinked);
    group->removeItem(second.data());
    EXPECT_EQ(unlinked.count(), 1);
    EXPECT_FALSE(group->containsItem(second.data()));
    // The checks below colour and look up this copy, so the test stops here if there is none.
    const LiveMaterialSP copy = second->materialForPartId(left());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, shared);
    // One copy for a material used under two keys.
    EXPECT_EQ(second->materialForPartId(right()), copy);
    EXPECT_EQ(first->materialForPartId(left()), shared);
    EXPECT_EQ(colorOf(sheet->workingColors()->getObjectSwatch(copy.data(), 0)), red->color());
    EXPECT_EQ(colorOf(stored->colorAssignment()->getObjectSwatch(copy.data(), 0)), blue->color());
    EXPECT_TRUE(stored->getStateFor(copy.data(), false));

    // Recolouring the copy leaves the group alone.
    const SwatchSP green = swatch(Qt::green);
    sheet->workingColors()->setObjectSwatch(copy.data(), 0, green.data());
    EXPECT_EQ(colorOf(sheet->workingColors()->getObjectSwatch(shared.data(), 0)), red->color());

    // The last member leaves with the shared material itself, not a copy, since nobody is left to
    // share it with. The empty group drops its map and its look name.
    group->removeItem(first.data());
    EXPECT_TRUE(group->materials().isEmpty());
    EXPECT_TRUE(group->selectedLookName().isEmpty());
    EXPECT_EQ(first->materialForPartId(left()), shared);
    // first is no longer a member, so this second removal does nothing and the count stays at two,
    // one for each real removal.
    group->removeItem(first.data());
    EXPECT_EQ(unlinked.count(), 2);
}

TEST_F(LinkedItemsGroupTest, SetItemsChangesOnlyWhatDiffers)
{
    const PartsItemSP first = addParts(sheet.data(), QStringLiteral("first"));
    const PartsItemSP second = addParts(sheet.data(), QStringLiteral("second"));
    const PartsItemSP third = addParts(sheet.data(), QStringLiteral("third"));
    first->setMaterials({{left(), newMaterial()}});
    third->setMaterials({{right(), newMaterial()}});
    const LinkedItemsGroupSP group = newGroup();
    group->setItems({first.data()});
    QSignalSpy itemsChanged(group.data(), &LinkedItemsGroup::linkedItemsChanged);
    // The same list again is no difference, so no signal follows.
    group->setItems({first.data()});
    EXPECT_EQ(itemsChanged.count(), 0);

    // Swapping members: the newcomers take the group's map, never the other
    // way round; the one leaving keeps what it had.
    group->setMaterials({});
    // One member goes and two come, yet the whole swap is announced once. Unlike addItem, which
    // merges, setItems does not take over the right part that third brings; third ends up with the
    // group's empty map.
    group->setItems({second.data(), third.data()});
    EXPECT_EQ(itemsChanged.count(), 1);
    EXPECT_TRUE(group->materials().isEmpty());
    EXPECT_TRUE(third->materials().isEmpty());
    EXPECT_FALSE(group->containsItem(first.data()));
    EXPECT_TRUE(first->materials().isEmpty()) << "setMaterials pushed the empty map to the member";
}

TEST_F(LinkedItemsGroupTest, AnItemInTwoGroupsDoesNotMakeTheGroupsChaseEachOther)
{
    // A file may put one item in two groups; each group's echo must end.
    const PartsItemSP shared = addParts(sheet.data(), QStringLiteral("shared"));
    const PartsItemSP a = addParts(sheet.data(), QStringLiteral("a"));
    const PartsItemSP b = addParts(sheet.data(), QStringLiteral("b"));
    shared->setMaterials({{left(), newMaterial()}});
    const LinkedItemsGroupSP one = newGroup();
    const LinkedItemsGroupSP two = newGroup();
    one->setItems({shared.data(), a.data()});
    two->setItems({shared.data(), b.data()});

    const LiveMaterialSP fresh = newMaterial();
    // The change has to cross both groups: from a through one to shared, then through two to b.
    // The echoes run back the same way and must find nothing left to change, or the call would not
    // end.
    a->setMaterialForPartId(left(), fresh);
    EXPECT_EQ(shared->materialForPartId(left()), fresh);
    EXPECT_EQ(b->materialForPartId(left()), fresh);
    // The removal takes the opposite way, from b through two to shared and through one to a.
    b->setMaterialForPartId(left(), LiveMaterialSP());
    EXPECT_FALSE(a->materials().contains(left()));
}

TEST_F(LinkedItemsGroupTest, TheDocumentOwnsItsGroupsAndTakesRemovedItemsOut)
{
    const SheetItemSP other = newSheet();
    const PartsItemSP here = addParts(sheet.data(), QStringLiteral("here"));
    const PartsItemSP there = addParts(other.data(), QStringLiteral("there"));
    here->setMaterials({{left(), newMaterial()}});
    QSignalSpy added(document.data(), &Document::linkedItemsGroupAdded);
    QSignalSpy changed(document.data(), &Document::linkedItemsGroupsChanged);
    // Created and added by hand, so that the spies above see the moment the document takes the
    // group in.
    const LinkedItemsGroupSP group(new LinkedItemsGroup(document.data()));
    document->addLinkedItemsGroup(group.data());
    // A group already in the document and a null pointer are both ignored, so each signal is
    // counted once.
    document->addLinkedItemsGroup(group.data());
    document->addLinkedItemsGroup(nullptr);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(document->linkedItemsGroups(), QList<LinkedItemsGroup *>{group.data()});
    group->setItems({here.data(), there.data()});

    // The whole sheet goes, not the item itself, and its item still leaves the group. The group
    // stays in the document with one member.
    sheet->removeFromParent();
    EXPECT_EQ(group->linkedItems(), QList<MultiPartItem *>{there.data()});
    EXPECT_EQ(document->linkedItemsGroups().size(), 1);

    QSignalSpy removed(document.data(), &Document::linkedItemsGroupRemoved);
    document->removeLinkedItemsGroup(group.data());
    document->removeLinkedItemsGroup(group.data());
    EXPECT_EQ(removed.count(), 1);
    EXPECT_TRUE(document->linkedItemsGroups().isEmpty());
    // The one reference left is the test's own pointer, which shows that the document has let go
    // of its share.
    EXPECT_EQ(group->numReferences(), 1u);
}

TEST_F(LinkedItemsGroupTest, CopiesInTheSameDocumentJoinTheGroupCopiesElsewhereDoNot)
{
    const PartsItemSP first = addParts(sheet.data(), QStringLiteral("first"));
    const PartsItemSP second = addParts(sheet.data(), QStringLiteral("second"));
    // The identifiers are kept by a copy of the document, so they tell which original a copied
    // item stands for.
    first->setIdentifier(11);
    second->setIdentifier(12);
    const LiveMaterialSP shared = newMaterial();
    first->setMaterials({{left(), shared}});
    const LinkedItemsGroupSP group = newGroup();
    group->addItem(first.data());
    group->addItem(second.data());
    group->setSelectedLookName(QStringLiteral("Summer"));

    // A copy within the same document and sheet becomes a member at once and uses the shared
    // material itself, not a copy of it.
    const BaseItemSP duplicate(first->clone(document.data(), sheet.data()));
    auto *copy = qobject_cast<MultiPartItem *>(duplicate.data());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(group->containsItem(copy));
    EXPECT_EQ(copy->materialForPartId(left()), shared);
    group->removeItem(copy);

    // A copy of the document gets its own group over its own items, and the
    // originals are left exactly as they were.
    second->removeFromParent();
    const ObjectPointer<Document> clone(document->clone(nullptr));
    ASSERT_EQ(clone->linkedItemsGroups().size(), 1);
    // These plain pointers belong to the copied document and are good as long as clone lives.
    LinkedItemsGroup *cloned = clone->linkedItemsGroups().first();
    EXPECT_EQ(cloned->owningDocument(), clone.data());
    EXPECT_EQ(cloned->selectedLookName(), QStringLiteral("Summer"));
    ASSERT_EQ(cloned->linkedItems().size(), 1) << "the member missing in the copy is dropped";
    MultiPartItem *clonedFirst = cloned->linkedItems().first();
    EXPECT_EQ(clonedFirst->identifier(), 11);
    EXPECT_EQ(clonedFirst->owningDocument(), clone.data());
    EXPECT_NE(clonedFirst->materialForPartId(left()), shared);
    EXPECT_EQ(clonedFirst->materials(), cloned->materials());
    // The duplicate was taken out by hand and second left with its removal from the sheet, so
    // first is the one member that remains.
    EXPECT_EQ(group->linkedItems(), QList<MultiPartItem *>{first.data()});
    EXPECT_EQ(first->materialForPartId(left()), shared);

    // Recolouring in the copy does not reach the original document.
    clonedFirst->setMaterialForPartId(left(), LiveMaterialSP(new LiveMaterial(clone.data())));
    EXPECT_EQ(first->materialForPartId(left()), shared);
}

} // namespace LinkedTest
