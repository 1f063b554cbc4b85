/*
 * Exercises groups, sheets with their variations and colour assignments, multi-part items and
 * image items through the real object tree. An item put under a sheet gets a state in the sheet's
 * working variation; createAndAddVariation stores what that variation shows, and swatches live in
 * colour assignments, so one item can look different in each variation. Most tests fetch a state
 * first and change the item, its materials or its sheet afterwards, to see that the state follows.
 * Signal spies then check how often, and in which order, changes are announced.
 */
#include "ItemsTestSupport.h"

#include "model/base/ObjectMutex.h"
#include "model/base/Texture.h"
#include "model/brookhold/DiskRepository.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obmultipartitem.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>

#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using namespace ItemsTest;

namespace {

// A missing swatch gives an invalid QColor, so a comparison with a real colour fails as an
// ordinary test failure instead of reading through null.
QColor colorOf(const SwatchSP &swatch)
{
    return swatch ? swatch->color() : QColor();
}

// Getters such as colorForPartId hand out a plain pointer, others a shared one, hence the second
// overload.
QColor colorOf(Swatch *swatch)
{
    return swatch ? swatch->color() : QColor();
}

class ItemKindsTest : public ItemsFixture
{
protected:
    // The box gives the size and, by its top left corner, the position in the parent. Callers may
    // drop the returned pointer, because the parent keeps the inserted item alive.
    ObjectPointer<PaintItem> addPaint(BaseItem *parent, const QRectF &box)
    {
        ObjectPointer<PaintItem> created(new PaintItem(document.data()));
        created->insertToParent(parent, -1, false);
        created->setSize(QSizeF(box.size()));
        created->localTransform()->setPosition(QVector2D(float(box.x()), float(box.y())));
        return created;
    }

    GroupItemSP addGroup(BaseItem *parent)
    {
        GroupItemSP group(new GroupItem(document.data()));
        group->insertToParent(parent, -1, false);
        return group;
    }
};

// The state is fetched while the group is still empty, so the box expected later shows that it
// follows children added afterwards.
TEST_F(ItemKindsTest, GroupBoxIsTheUnionOfItsChildren)
{
    const GroupItemSP group = addGroup(sheet.data());
    const GroupItemStateSP state = sheet->workingVariation()->getStateFor<GroupItemState>(group.data(), false);
    ASSERT_TRUE(state);
    // An empty group has a null box but still counts as valid.
    EXPECT_TRUE(state->localBoundingBox().isNull());
    EXPECT_TRUE(state->isItemValid());

    addPaint(group.data(), QRectF(0, 0, 10, 10));
    addPaint(group.data(), QRectF(20, 0, 10, 10));
    // The children span x 0 to 10 and 20 to 30, so the union is 30 wide with the gap included.
    EXPECT_EQ(state->localBoundingBox(), QRectF(0, 0, 30, 10));

    // The pivot moves to half of 30 x 10, which is (15, 5). A changed pivot alone could shift the
    // group, so an arbitrary point is mapped before and after to prove that nothing moves in the
    // world.
    const QMatrix4x4 before = state->worldTransform()->transform();
    state->movePivotToCenter();
    EXPECT_EQ(state->localTransform()->pivot(), QVector2D(15, 5));
    EXPECT_EQ(state->worldTransform()->transform().map(QPointF(3, 4)), before.map(QPointF(3, 4)));
}

// A position set on the item reaches the state, but a pivot belongs to the side it was set on.
// Moving the item after the state got its own pivot must therefore leave both pivots as they were.
TEST_F(ItemKindsTest, GroupTransformsKeepTheirOwnPivots)
{
    const GroupItemSP group = addGroup(sheet.data());
    const GroupItemStateSP state = sheet->workingVariation()->getStateFor<GroupItemState>(group.data(), false);
    ASSERT_TRUE(state);
    state->localTransform()->setPivotPreserveWorldPosition(QVector2D(7, 7));
    const QVector2D itemPivot = group->localTransform()->pivot();
    group->localTransform()->setPosition(QVector2D(100, 50));
    EXPECT_EQ(state->localTransform()->pivot(), QVector2D(7, 7));
    EXPECT_EQ(group->localTransform()->pivot(), itemPivot);
    // Both sides place the group alike; only their pivots differ.
    for (const QPointF &point : {QPointF(0, 0), QPointF(7, 7), QPointF(-3, 12)}) {
        const QPointF onState = state->localTransform()->transform().map(point);
        const QPointF onItem = group->localTransform()->transform().map(point);
        EXPECT_NEAR(onState.x(), onItem.x(), 1e-4);
        EXPECT_NEAR(onState.y(), onItem.y(), 1e-4);
    }
}

TEST_F(ItemKindsTest, GroupPaintsNothingOfItsOwnSoMembersAppearOnce)
{
    const GroupItemSP group = addGroup(sheet.data());
    addPaint(group.data(), QRectF(0, 0, 10, 10));
    // With a size of its own, the group cannot owe its empty texture to having no area to draw.
    group->setSize(10.f, 10.f);
    const GroupItemStateSP state = sheet->workingVariation()->getStateFor<GroupItemState>(group.data(), false);
    ASSERT_TRUE(state);
    // A group's own texture stays empty: its members are drawn by the walk.
    QMatrix4x4 textureMatrix;
    EXPECT_TRUE(state->texture(QMatrix4x4(), textureMatrix, 1).isNull());
}

TEST_F(ItemKindsTest, NewSheetAndItsFirstVariations)
{
    ASSERT_EQ(sheet->colorAssignments().size(), 1);
    EXPECT_EQ(sheet->workingColors()->name(), QStringLiteral("Working"));
    // The working variation and the working colours both carry the identifier -1, which keeps them
    // apart from stored ones, numbered from 0 and 1 here.
    EXPECT_EQ(sheet->workingColors()->identifier(), -1);
    EXPECT_EQ(sheet->workingVariation()->name(), QStringLiteral("Working"));
    EXPECT_EQ(sheet->workingVariation()->identifier(), -1);
    EXPECT_TRUE(sheet->workingVariation()->getStateFor(sheet.data(), false));
    // The working variation is not part of variations(), so a new sheet has one to show and still
    // an empty list.
    EXPECT_TRUE(sheet->variations().isEmpty());
    EXPECT_FALSE(sheet->transparent());
    EXPECT_TRUE(sheet->areThumbnailsDirty());

    Variation *first = sheet->createAndAddVariation();
    EXPECT_EQ(first->name(), QStringLiteral("Variation"));
    EXPECT_EQ(first->identifier(), 0);
    ASSERT_TRUE(first->colorAssignment());
    EXPECT_EQ(first->colorAssignment()->name(), QStringLiteral("Color Assignment 1"));
    EXPECT_EQ(first->colorAssignment()->identifier(), 1);

    Variation *second = sheet->createAndAddVariation();
    // The default name is already taken, so a number is added to keep names distinct.
    EXPECT_EQ(second->name(), QStringLiteral("Variation (1)"));
    EXPECT_EQ(second->identifier(), 1);
    // Nothing was recoloured between the two calls, so the second variation shares the first one's
    // colour assignment instead of getting an equal copy.
    EXPECT_EQ(second->colorAssignment(), first->colorAssignment());

    const ObjectPointer<PaintItem> item = addPaint(sheet.data(), QRectF(0, 0, 4, 4));
    const SwatchSP blue(new Swatch(QColor(0, 0, 255)));
    // With a new swatch the working colours no longer match the stored assignment, so the next
    // variation needs one of its own.
    sheet->workingColors()->setObjectSwatch(item.data(), 0, blue.data());
    Variation *third = sheet->createAndAddVariation();
    EXPECT_EQ(third->colorAssignment()->name(), QStringLiteral("Color Assignment 2"));
}

// Two variations are stored, red and then green, so the working colours are green when the first
// is selected. Selecting copies the stored look into the working variation; a later edit there
// ends the selection but keeps what is shown.
TEST_F(ItemKindsTest, SelectingAVariationCopiesItAndWorkingEditsDropIt)
{
    const ObjectPointer<PaintItem> item = addPaint(sheet.data(), QRectF(0, 0, 4, 4));
    const SwatchSP red(new Swatch(QColor(255, 0, 0)));
    const SwatchSP green(new Swatch(QColor(0, 255, 0)));
    sheet->workingColors()->setObjectSwatch(item.data(), 0, red.data());
    const VariationSP reds(sheet->createAndAddVariation());
    sheet->workingColors()->setObjectSwatch(item.data(), 0, green.data());
    const VariationSP greens(sheet->createAndAddVariation());
    reds->setName(QStringLiteral("Reds"));

    sheet->selectVariation(reds);
    EXPECT_EQ(sheet->workingVariation()->name(), QStringLiteral("Reds"));
    EXPECT_EQ(colorOf(sheet->workingColors()->getObjectSwatch(item.data(), 0)), red->color());
    EXPECT_EQ(sheet->selectedVariationIndex(), 0);
    // While a variation is selected, the working one follows its name, even when it is renamed
    // afterwards.
    reds->setName(QStringLiteral("Crimson"));
    EXPECT_EQ(sheet->workingVariation()->name(), QStringLiteral("Crimson"));

    // This assignment is the one the selected variation already uses, so choosing it is no
    // departure from the selection.
    sheet->selectColorAssignment(reds->colorAssignment().data());
    EXPECT_EQ(sheet->selectedVariation(), reds) << "the selection's own assignment keeps it";

    // Green is also what the other stored variation shows, yet the edit does not select that one:
    // the selection simply ends and the name goes back to "Working".
    sheet->workingColors()->setObjectSwatch(item.data(), 0, green.data());
    EXPECT_TRUE(sheet->selectedVariation().isNull());
    EXPECT_EQ(sheet->workingVariation()->name(), QStringLiteral("Working"));
    EXPECT_EQ(colorOf(sheet->workingColors()->getObjectSwatch(item.data(), 0)), green->color());

    // -1 is the working variation's own identifier, so this leaves no stored variation selected.
    sheet->selectVariationById(-1);
    EXPECT_TRUE(sheet->selectedVariation().isNull());
    sheet->selectVariationByIndex(1);
    EXPECT_EQ(sheet->selectedVariation(), greens);
    // Two variations are stored, at 0 and 1, so index 5 is out of range and leaves the selection
    // alone.
    sheet->selectVariationByIndex(5);
    EXPECT_EQ(sheet->selectedVariation(), greens);
    QSignalSpy removed(sheet.data(), &SheetItem::variationRemoved);
    // Removing the selected variation must clear the selection too, or the sheet would go on
    // pointing at a variation it no longer lists.
    sheet->removeVariation(greens);
    EXPECT_TRUE(sheet->selectedVariation().isNull());
    EXPECT_EQ(removed.count(), 1);
}

// Updating a stored variation replaces it, in its place and under its
// identifier and name, by a copy of what the working variation shows now.
TEST_F(ItemKindsTest, UpdatingAVariationReplacesItByTheWorkingOne)
{
    const BoxItemSP item = addBox(sheet.data());
    const SwatchSP red(new Swatch(QColor(255, 0, 0)));
    const SwatchSP green(new Swatch(QColor(0, 255, 0)));
    const SwatchSP blue(new Swatch(QColor(0, 0, 255)));
    sheet->workingColors()->setObjectSwatch(item.data(), 0, red.data());
    const VariationSP first(sheet->createAndAddVariation());
    sheet->workingColors()->setObjectSwatch(item.data(), 0, green.data());
    const VariationSP middle(sheet->createAndAddVariation());
    // Stored without a colour change since the one before, this variation shows the same green.
    // Updating its neighbour must not recolour it.
    const VariationSP last(sheet->createAndAddVariation());
    middle->setName(QStringLiteral("Middle"));
    const int middleId = middle->identifier();

    // Both a colour and a position are changed, because the update has to carry over the colour
    // assignment as well as the item states.
    sheet->workingColors()->setObjectSwatch(item.data(), 0, blue.data());
    sheet->workingVariation()
        ->getStateFor<BaseItemState>(item.data(), false)
        ->localTransform()
        ->setPosition(QVector2D(10, 20));

    QSignalSpy removed(sheet.data(), &SheetItem::variationRemoved);
    QSignalSpy added(sheet.data(), &SheetItem::variationAdded);
    const VariationSP fresh = sheet->updateVariation(middle);
    ASSERT_TRUE(fresh);
    // The update makes a new object. The old one lives on only through the test's own pointer and
    // is no longer the sheet's.
    EXPECT_NE(fresh, middle);
    EXPECT_EQ(sheet->variations(), (QList<VariationSP>{first, fresh, last}));
    EXPECT_EQ(fresh->identifier(), middleId);
    EXPECT_EQ(fresh->name(), QStringLiteral("Middle"));
    EXPECT_EQ(removed.count(), 1);
    ASSERT_EQ(added.count(), 1);
    // The second argument of variationAdded is the place in the list: 1, where the replaced
    // variation stood, and not the end.
    EXPECT_EQ(added.first().at(1).toInt(), 1);
    ASSERT_TRUE(fresh->colorAssignment());
    EXPECT_EQ(colorOf(fresh->colorAssignment()->getObjectSwatch(item.data(), 0)), blue->color());
    const BaseItemStateSP freshState = fresh->getStateFor<BaseItemState>(item.data(), false);
    ASSERT_TRUE(freshState);
    EXPECT_EQ(freshState->localTransform()->position(), QVector2D(10, 20));
    EXPECT_EQ(colorOf(first->colorAssignment()->getObjectSwatch(item.data(), 0)), red->color());
    EXPECT_EQ(colorOf(last->colorAssignment()->getObjectSwatch(item.data(), 0)), green->color());

    // Variations the sheet does not hold are left alone.
    const SheetItemSP other = newSheet();
    const VariationSP foreign(other->createAndAddVariation());
    QSignalSpy changed(sheet.data(), &SheetItem::variationsChanged);
    EXPECT_TRUE(sheet->updateVariation(VariationSP()).isNull());
    // The replaced variation counts as unknown by now, just like a null one or one of another
    // sheet, although its identifier and name are still in use by its successor.
    EXPECT_TRUE(sheet->updateVariation(middle).isNull());
    EXPECT_TRUE(sheet->updateVariation(foreign).isNull());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(sheet->variations(), (QList<VariationSP>{first, fresh, last}));
    EXPECT_EQ(other->variations(), QList<VariationSP>{foreign});
}

TEST_F(ItemKindsTest, TransparentSheetsHaveATransparentTint)
{
    // The state is taken before the change, so the spy sees whether setting the sheet transparent
    // reaches it.
    const SheetItemStateSP state = sheet->workingVariation()->getStateFor<SheetItemState>(sheet.data(), false);
    ASSERT_TRUE(state);
    QSignalSpy tint(state.data(), &RenderedItemState::effectiveTintColorChanged);
    sheet->setTransparent(true);
    EXPECT_EQ(tint.count(), 1);
    EXPECT_EQ(state->effectiveTintColor(), QColor(0, 0, 0, 0));
}

TEST_F(ItemKindsTest, ItemsMovedToAnotherSheetTakeTheirColoursAlong)
{
    const ObjectPointer<PaintItem> item = addPaint(sheet.data(), QRectF(0, 0, 4, 4));
    const SwatchSP red(new Swatch(QColor(255, 0, 0)));
    sheet->workingColors()->setObjectSwatch(item.data(), 0, red.data());
    const SheetItemSP other = newSheet();

    // The item goes straight from one sheet to the other, without being removed first, so this one
    // call must take it out of the old working variation and carry its swatches over.
    item->insertToParent(other.data(), -1, false);
    EXPECT_FALSE(sheet->workingVariation()->containsObject(item.data()));
    EXPECT_TRUE(other->workingVariation()->containsObject(item.data()));
    EXPECT_FALSE(sheet->workingColors()->hasObjectSwatchesAssigned(item.data()));
    EXPECT_EQ(colorOf(other->workingColors()->getObjectSwatch(item.data(), 0)), red->color());
}

TEST_F(ItemKindsTest, DeeplyNestedGroupsGetStatesWithoutRecursion)
{
    const GroupItemSP top(new GroupItem(document.data()));
    GroupItemSP current = top;
    // The chain is built outside any sheet and put in with one call, so states for all 301 groups
    // are made in that call. Finding the innermost shows that the walk went all the way down.
    for (int i = 0; i < 300; ++i) {
        const GroupItemSP inner(new GroupItem(document.data()));
        inner->insertToParent(current.data(), -1, false);
        current = inner;
    }
    top->insertToParent(sheet.data(), -1, false);
    EXPECT_TRUE(sheet->workingVariation()->containsObject(current.data()));
}

TEST_F(ItemKindsTest, PartsTakeTheirSwatchFromTheCurrentVariation)
{
    ObjectPointer<TwoPartItem> item(new TwoPartItem(document.data()));
    item->insertToParent(sheet.data(), -1, false);
    const VariationSP other(sheet->createAndAddVariation());
    // The item is added to the stored variation as well, so that it has a state in each and the
    // two can be coloured apart.
    other->addObject(item.data());
    auto working = sheet->workingVariation()->getStateFor<MultiPartItemState>(item.data(), false);
    auto inOther = other->getStateFor<MultiPartItemState>(item.data(), false);
    ASSERT_TRUE(working && inOther);

    const SwatchSP red(new Swatch(QColor(255, 0, 0)));
    const SwatchSP blue(new Swatch(QColor(0, 0, 255)));
    working->setColorForPartId(QStringLiteral("left"), red.data());
    const LiveMaterialSP material = item->materialForPartId(QStringLiteral("left"));
    ASSERT_TRUE(material);
    // Colouring the part gave it a material, but the material's own colour stays invalid: the red
    // is kept per variation, which is why the other variation finds no swatch at the same point
    // below.
    EXPECT_FALSE(material->material()->color().isValid());
    EXPECT_EQ(material->owners(), QList<MultiPartItem *>{item.data()});

    EXPECT_EQ(colorOf(working->getSwatchAtPosition(QVector2D(1, 1))), red->color());
    EXPECT_EQ(inOther->getSwatchAtPosition(QVector2D(1, 1)), nullptr);
    const LiveMaterialStateSP leftState = working->materialStates().value(QStringLiteral("left"));
    ASSERT_TRUE(leftState);
    EXPECT_EQ(leftState->effectiveColor(), QColor(255, 0, 0));

    inOther->setColorForPartId(QStringLiteral("left"), blue.data());
    EXPECT_EQ(colorOf(inOther->getSwatchAtPosition(QVector2D(1, 1))), blue->color());
    EXPECT_EQ(colorOf(working->getSwatchAtPosition(QVector2D(1, 1))), red->color());
    // The qualified call goes past the override to the base class, so this says that a point at x
    // 50 gets the item's plain swatch and not a part's.
    EXPECT_EQ(inOther->getSwatchAtPosition(QVector2D(50, 1)), inOther->RenderedItemState::getSwatchAtPosition({}));

    // Sharing one material between both parts, then colouring one of them,
    // splits the material off so the other keeps its colour.
    item->setMaterialForPartId(QStringLiteral("right"), material);
    // Owners are items, not parts, so one item that uses the material for two parts is listed
    // once.
    EXPECT_EQ(material->owners().size(), 1);
    working->setColorForPartId(QStringLiteral("right"), blue.data());
    // Had both parts kept the same material, the blue would have shown on the left part too.
    EXPECT_NE(item->materialForPartId(QStringLiteral("right")), material);
    EXPECT_EQ(colorOf(working->colorForPartId(QStringLiteral("left"))), red->color());
    EXPECT_EQ(colorOf(working->colorForPartId(QStringLiteral("right"))), blue->color());
}

// A stored swatch changed in place (not replaced): the parts that show it take
// the new colour and the document counts as changed, since its file holds that
// colour; an indexed swatch is stored as its index, so its colour is not the
// document's. Neither takes locks against the order the model uses.
TEST_F(ItemKindsTest, SwatchEditedInPlaceRecoloursItsPartsAndChangesTheDocument)
{
    ObjectPointer<TwoPartItem> item(new TwoPartItem(document.data()));
    item->insertToParent(sheet.data(), -1, false);
    auto working = sheet->workingVariation()->getStateFor<MultiPartItemState>(item.data(), false);
    ASSERT_TRUE(working);
    const SwatchSP red(new Swatch(QColor(255, 0, 0)));
    const SwatchSP indexed(new Swatch(QColor(0, 0, 255)));
    indexed->setIndex(2);
    EXPECT_TRUE(working->setColorForPartId(QStringLiteral("left"), red.data()));
    EXPECT_TRUE(working->setColorForPartId(QStringLiteral("right"), indexed.data()));
    // An empty part id is refused, and the call says so by returning false.
    EXPECT_FALSE(working->setColorForPartId(QString(), red.data()));
    const LiveMaterialStateSP leftState = working->materialStates().value(QStringLiteral("left"));
    ASSERT_TRUE(leftState);
    ASSERT_EQ(leftState->effectiveColor(), QColor(255, 0, 0));

    // The swatches are asked back from the state and edited there, because it is the stored ones
    // that the parts and the document have to watch.
    Swatch *stored = working->colorForPartId(QStringLiteral("left"));
    Swatch *storedIndex = working->colorForPartId(QStringLiteral("right"));
    ASSERT_TRUE(stored && storedIndex);

    QStringList reports;
    // The new reporter writes into a local list, so the previous one has to be put back before the
    // list goes out of scope.
    const LockOrder::Reporter previous
        = LockOrder::setReporter([&reports](const QString &report) { reports.append(report); });
    LockOrder::forgetReports();
    QSignalSpy modified(document.data(), &Object::assetModified);

    stored->setColor(QColor(0, 255, 0));
    EXPECT_EQ(leftState->effectiveColor(), QColor(0, 255, 0));
    // Only a lower bound: the edit may be announced more than once on its way up to the document.
    EXPECT_GE(modified.count(), 1);

    modified.clear();
    storedIndex->setColor(QColor(10, 20, 30));
    EXPECT_EQ(modified.count(), 0);

    // The reporter is restored before the check, so a failing expectation cannot leave the local
    // one installed.
    LockOrder::setReporter(previous);
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

// The item's states in every variation follow its materials, each once; a
// state taken out of its variation no longer does.
TEST_F(ItemKindsTest, EveryVariationsStateFollowsTheItemsMaterials)
{
    ObjectPointer<TwoPartItem> item(new TwoPartItem(document.data()));
    item->insertToParent(sheet.data(), -1, false);
    const VariationSP other(sheet->createAndAddVariation());
    other->addObject(item.data());
    const VariationSP third(sheet->createAndAddVariation());
    third->addObject(item.data());
    // The order matters: states and announced are filled in the same order, so index 0 is the
    // working variation, 1 is the one the item is taken out of later, and 2 stays.
    const QList<VariationSP> variations{VariationSP(sheet->workingVariation()), other, third};
    QList<MultiPartItemStateSP> states;
    QList<std::shared_ptr<QSignalSpy>> announced;
    for (const VariationSP &variation : variations) {
        states << variation->getStateFor<MultiPartItemState>(item.data(), false);
        ASSERT_TRUE(states.last());
        announced << std::make_shared<QSignalSpy>(states.last().data(), &MultiPartItemState::materialStatesChanged);
    }
    const LiveMaterialSP a(new LiveMaterial(document.data()));
    const LiveMaterialSP b(new LiveMaterial(document.data()));
    // What each state's parts show, by the material behind them.
    const auto shown = [&](int i) {
        QMap<QString, LiveMaterial *> materials;
        const MultiPartItemState::MaterialStateMap parts = states[i]->materialStates();
        for (auto it = parts.constBegin(); it != parts.constEnd(); ++it) {
            // The part must use the very state that the variation holds for the material. An equal
            // but separate one would miss later changes.
            EXPECT_EQ(ObjectStateSP(it.value().data()), variations[i]->getStateFor(it.value()->liveMaterial(), false))
                << "the variation's own state of the material";
            materials.insert(it.key(), it.value()->liveMaterial());
        }
        return materials;
    };

    item->setMaterials({{QStringLiteral("left"), a}, {QStringLiteral("right"), b}});
    for (int i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown(i), (QMap<QString, LiveMaterial *>{{QStringLiteral("left"), a.data()},
                                                           {QStringLiteral("right"), b.data()}}));
        // Two parts changed in one call, and yet each state announces it once.
        EXPECT_EQ(announced[i]->count(), 1);
    }

    // The map replaces the earlier one as a whole, so the right part, not being named, disappears.
    // The spies run on, hence a count of 2.
    item->setMaterials({{QStringLiteral("left"), b}});
    for (int i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown(i), (QMap<QString, LiveMaterial *>{{QStringLiteral("left"), b.data()}}));
        EXPECT_EQ(announced[i]->count(), 2);
    }

    // The list of states keeps this one alive after it leaves its variation. It stays at material
    // b from the step before, while the other two move on to a.
    other->removeObject(item.data());
    item->setMaterials({{QStringLiteral("left"), a}});
    EXPECT_EQ(states[1]->materialStates().value(QStringLiteral("left"))->liveMaterial(), b.data());
    EXPECT_EQ(states[0]->materialStates().value(QStringLiteral("left"))->liveMaterial(), a.data());
    EXPECT_EQ(states[2]->materialStates().value(QStringLiteral("left"))->liveMaterial(), a.data());
}

TEST_F(ItemKindsTest, ItemStatesTakeUpTheMaterialStateTheirVariationTakesInLater)
{
    const LiveMaterialSP material(new LiveMaterial(document.data()));
    // One item has its material before its state is made, the other gets it
    // after; both states must hear of a material state added later on.
    ObjectPointer<TwoPartItem> before(new TwoPartItem(document.data()));
    before->setMaterials({{QStringLiteral("left"), material}});
    before->insertToParent(sheet.data(), -1, false);
    ObjectPointer<TwoPartItem> after(new TwoPartItem(document.data()));
    after->insertToParent(sheet.data(), -1, false);
    after->setMaterials({{QStringLiteral("left"), material}});
    // A variation holds one state for each material, so the two items, which share the material,
    // must both show that same state.
    Variation *variation = sheet->workingVariation();
    const QList<MultiPartItemStateSP> states{variation->getStateFor<MultiPartItemState>(before.data(), false),
                                             variation->getStateFor<MultiPartItemState>(after.data(), false)};
    const LiveMaterialStateSP first = variation->getStateFor<LiveMaterialState>(material.data(), false);
    ASSERT_TRUE(first);
    QList<std::shared_ptr<QSignalSpy>> announced;
    for (const MultiPartItemStateSP &state : states) {
        ASSERT_TRUE(state);
        EXPECT_EQ(state->materialStates().value(QStringLiteral("left")), first);
        announced << std::make_shared<QSignalSpy>(state.data(), &MultiPartItemState::materialStatesChanged);
    }

    // The clone stands for the same material in the same variation, so adding it replaces the
    // state both items were using. Each has to switch to it and announce that once.
    const LiveMaterialStateSP replacement(qobject_cast<LiveMaterialState *>(first->clone(material.data(), variation)));
    ASSERT_TRUE(replacement);
    variation->addState(ObjectStateSP(replacement.data()));
    for (int i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(states[i]->materialStates().value(QStringLiteral("left")), replacement);
        EXPECT_EQ(announced[i]->count(), 1);
    }
}

// A state let go while its variation tells the states of an addition hears
// no more of it; the others still take up the new material state.
TEST_F(ItemKindsTest, AStateGoneDuringAnAdditionsAnnouncementIsNotTold)
{
    const LiveMaterialSP material(new LiveMaterial(document.data()));
    ObjectPointer<TwoPartItem> kept(new TwoPartItem(document.data()));
    ObjectPointer<TwoPartItem> dropped(new TwoPartItem(document.data()));
    for (TwoPartItem *item : {kept.data(), dropped.data()}) {
        item->setMaterials({{QStringLiteral("left"), material}});
        item->insertToParent(sheet.data(), -1, false);
    }
    Variation *variation = sheet->workingVariation();
    const MultiPartItemStateSP keptState = variation->getStateFor<MultiPartItemState>(kept.data(), false);
    // A QPointer does not keep the state alive and turns null when it is destroyed. A shared
    // pointer here would hold on to it and defeat the test.
    const QPointer<MultiPartItemState> droppedState(
        variation->getStateFor<MultiPartItemState>(dropped.data(), false).data());
    const LiveMaterialStateSP first = variation->getStateFor<LiveMaterialState>(material.data(), false);
    ASSERT_TRUE(keptState && droppedState && first);

    // The first state told lets the other go.
    QObject listening;
    QObject::connect(keptState.data(), &MultiPartItemState::materialStatesChanged, &listening, [&] {
        // A second announcement finds the pointer empty and has nothing left to drop.
        if (!dropped)
            return;
        // Leaving the sheet takes the state out of the variation, and the reset gives up the
        // test's own hold on the item, so the state dies while the variation is still telling the
        // others.
        dropped->removeFromParent();
        dropped.reset();
    });
    const LiveMaterialStateSP replacement(qobject_cast<LiveMaterialState *>(first->clone(material.data(), variation)));
    ASSERT_TRUE(replacement);
    variation->addState(ObjectStateSP(replacement.data()));
    EXPECT_TRUE(droppedState.isNull());
    EXPECT_EQ(keptState->materialStates().value(QStringLiteral("left")), replacement);
}

TEST_F(ItemKindsTest, SettingMaterialsEmitsOnlyOnChanges)
{
    ObjectPointer<TwoPartItem> item(new TwoPartItem(document.data()));
    item->insertToParent(sheet.data(), -1, false);
    const LiveMaterialSP a(new LiveMaterial(document.data()));
    const LiveMaterialSP b(new LiveMaterial(document.data()));
    QSignalSpy changed(item.data(), &MultiPartItem::materialsChanged);
    QSignalSpy perPart(item.data(), &MultiPartItem::materialChanged);
    // An empty part id names no part, so the call changes and announces nothing.
    item->setMaterialForPartId(QString(), a);
    EXPECT_EQ(changed.count(), 0);
    item->setMaterials({{QStringLiteral("left"), a}, {QStringLiteral("right"), b}});
    EXPECT_EQ(changed.count(), 1);
    // An equal map is no change, so the count stays at 1.
    item->setMaterials({{QStringLiteral("left"), a}, {QStringLiteral("right"), b}});
    EXPECT_EQ(changed.count(), 1);
    perPart.clear();
    // Swapping the two materials is one change of the map but touches both parts, so
    // materialsChanged rises by one and materialChanged comes twice.
    item->setMaterials({{QStringLiteral("left"), b}, {QStringLiteral("right"), a}});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(perPart.count(), 2);

    QSignalSpy content(item.data(), &MultiPartItem::materialsContentChanged);
    // A null owner is tried along with a real one; neither may look like a change of the
    // material's content.
    a->addOwner(nullptr);
    const ObjectPointer<TwoPartItem> stranger(new TwoPartItem(document.data()));
    a->addOwner(stranger.data());
    EXPECT_EQ(content.count(), 0) << "owner changes are no content changes";
    a->removeOwner(stranger.data());
}

// An image item's own reactions to its moves and changes (its sheet, its
// states' notices, its transform, its materials and their colours) come
// before any listener hears of them.
TEST_F(ItemKindsTest, AnImagesOwnReactionsComeBeforeItsListeners)
{
    const ImageItemSP image(new ImageItem(document.data()));
    const ObjectPointer<GroupItem> group(new GroupItem(document.data()));
    // The image joins the group before the group has a sheet. In the first row the group is what
    // moves, so the image hears "parent moved" and not "moved".
    image->insertToParent(group.data(), -1, false);
    const LiveMaterialSP material(new LiveMaterial(document.data()));
    const SwatchSP red(new Swatch(QColor(Qt::red)));
    QStringList log;
    BaseItem *item = image.data();
    QObject::connect(item, &BaseItem::owningSheetChanged, [&] { log << QStringLiteral("sheet"); });
    QObject::connect(item, &BaseItem::noticeForStates, [&](int notice, BaseItem *) {
        if (notice == BaseItem::BrookholdNotice)
            log << QStringLiteral("notice brookhold");
        else if (notice == BaseItem::AnimationNotice)
            log << QStringLiteral("notice animation");
        else if (notice == BaseItem::LocalTransformNotice)
            log << QStringLiteral("notice transform");
    });
    QObject::connect(item->localTransform(), &Transform::objectChanged,
                     [&](const QString &property) { log << QStringLiteral("transform ") + property; });
    // objectChanged reports many properties by name; only these two are logged, so the expected
    // lists stay short.
    QObject::connect(item, qOverload<const QString &>(&Object::objectChanged), [&](const QString &property) {
        if (property == QLatin1String("materials") || property == QLatin1String("localTransform"))
            log << QStringLiteral("changed ") + property;
    });
    // Notes whether the sheet still holds the material's swatch at this moment. In the last row it
    // must already be gone, which shows that the image gathers up its colours before a listener
    // hears of the move.
    QObject::connect(item, &Object::objectAboutToBeMoved, [&] {
        log << (sheet->workingColors()->hasObjectSwatchesAssigned(material.data())
                    ? QStringLiteral("about to move, coloured")
                    : QStringLiteral("about to move"));
    });
    QObject::connect(item, &Object::objectMoved, [&] { log << QStringLiteral("moved"); });
    QObject::connect(item, &Object::objectParentMoved, [&] { log << QStringLiteral("parent moved"); });
    QObject::connect(item, &BaseItem::brookholdChanged, [&] { log << QStringLiteral("brookhold"); });
    QObject::connect(image.data(), &ImageItem::allowAnimationChanged, [&] { log << QStringLiteral("animation"); });
    QObject::connect(image.data(), &ImageItem::framesPercentChanged, [&] { log << QStringLiteral("frames"); });
    QObject::connect(image.data(), &MultiPartItem::materialsChanged, [&] { log << QStringLiteral("materials"); });

    // The rows build on each other and must keep their order: the image needs its sheet before it
    // can be coloured there, and its material before it leaves the group with it.
    const struct
    {
        const char *name;
        std::function<void()> act;
        QStringList heard;
    } rows[] = {
        {"its group joins a sheet",
         [&] { group->insertToParent(sheet.data(), -1, false); },
         {"about to move", "sheet", "parent moved"}},
        {"brookhold", [&] { image->setBrookhold(ResourceHandle(projectFolder)); }, {"notice brookhold", "brookhold"}},
        {"animation", [&] { image->setAllowAnimation(false); }, {"notice animation", "animation"}},
        {"transform",
         [&] { image->localTransform()->setRotation(30.f); },
         {"changed localTransform", "notice transform", "transform rotation"}},
        {"frames", [&] { image->setFramesPercent(0.5f); }, {"notice animation", "frames"}},
        {"materials",
         [&] {
             image->setMaterials({{QStringLiteral("0"), material}});
         },
         {"changed materials", "materials"}},
        {"leaves its group",
         [&] {
             sheet->workingColors()->setObjectSwatch(material.data(), 0, red.data());
             // Colouring is only preparation, so whatever it logged is dropped and the row
             // compares the removal alone.
             log.clear();
             image->removeFromParent();
         },
         {"about to move", "sheet", "moved"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        row.act();
        // Comparing the whole list checks the order and also that nothing was logged beyond it.
        EXPECT_EQ(log, row.heard);
    }
}

// The picture is 4 x 2 and blue except for one red pixel at the top left, so a flipped, mirrored
// or rescaled result shows up in its pixels. Like the item's SVG counterpart elsewhere, the item
// is given the folder and not the file.
class ImageItemTest : public ItemsFixture
{
protected:
    void SetUp() override
    {
        ItemsFixture::SetUp();
        images = addChild(projectFolder, QStringLiteral("images"), ResourceType_Directory);
        QImage picture(4, 2, QImage::Format_ARGB32);
        picture.fill(QColor(0, 0, 255));
        picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
        auto *texture = new Texture();
        texture->setTexture(OpenGL::Texture(QStringLiteral("picture"), picture, true));
        addChild(images, QStringLiteral("picture.png"), ResourceType_Image, texture);
        item = ImageItemSP(new ImageItem(document.data()));
        item->setBrookhold(ResourceHandle(images));
        item->insertToParent(sheet.data(), -1, false);
        state = sheet->workingVariation()->getStateFor<ImageItemState>(item.data(), false);
    }

    ResourceSP images;
    ImageItemSP item;
    ImageItemStateSP state;
};

TEST_F(ImageItemTest, RendersItsTexture)
{
    ASSERT_TRUE(state);
    EXPECT_EQ(state->optimalSize(), QSize(4, 2));
    EXPECT_FALSE(state->isAnimated());
    EXPECT_TRUE(state->isSRGB());
    EXPECT_FALSE(state->isPremultipliedByAlpha());
    // Called on the state, this changes the item itself, which takes on the picture's 4 x 2.
    state->adjustSizeToTexture();
    EXPECT_EQ(item->size(), QSizeF(4, 2));

    QMatrix4x4 textureMatrix;
    const OpenGL::Texture texture = state->texture(QMatrix4x4(), textureMatrix, 1);
    ASSERT_TRUE(texture.isValid());
    const QImage pixels = texture.toImage(false);
    ASSERT_EQ(pixels.size(), QSize(4, 2));
    // Two opposite corners are enough: red at the top left and blue at the bottom right hold only
    // if the picture is neither turned nor mirrored.
    EXPECT_EQ(QColor(pixels.pixel(0, 0)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(pixels.pixel(3, 1)), QColor(0, 0, 255));
}

// The test holds the state by a shared pointer, so the state outlives its item and must know that
// the item has gone.
TEST_F(ImageItemTest, StateKeptPastItsItemReadsTheItemAsGoneAtEveryLevel)
{
    ASSERT_TRUE(state);
    ASSERT_EQ(state->owningItem(), item.data());
    ASSERT_EQ(static_cast<BaseItemState *>(state.data())->owningItem(), item.data());
    // Leaving the sheet and dropping the test's pointer together release the item; either alone
    // would leave it held.
    item->removeFromParent();
    item = nullptr;
    EXPECT_EQ(state->owningItem(), nullptr);
    // Asked through each base class in turn, so that no level still hands out the old pointer.
    EXPECT_EQ(static_cast<MultiPartItemState *>(state.data())->owningItem(), nullptr);
    EXPECT_EQ(static_cast<RenderedItemState *>(state.data())->owningItem(), nullptr);
    EXPECT_EQ(static_cast<BaseItemState *>(state.data())->owningItem(), nullptr);
    // What asks the item finds it gone instead of reaching freed memory.
    EXPECT_EQ(state->size(), QSizeF(-1.0, -1.0));
    EXPECT_FALSE(state->isVariantEditable());
    // The state's own transform goes on working without an item and keeps the rotation it is
    // given.
    state->localTransform()->setRotation(30);
    EXPECT_EQ(state->localTransform()->rotation(), 30.0f);
}

// This image has no brookhold at all. Its answers are the ones for nothing to show: a null
// texture, a size of (-1, -1), no animation, an empty part id, and not valid.
TEST_F(ImageItemTest, ImagesThatDoNotLoadHaveNoFrames)
{
    const ImageItemSP empty(new ImageItem(document.data()));
    empty->insertToParent(sheet.data(), -1, false);
    const ImageItemStateSP none = sheet->workingVariation()->getStateFor<ImageItemState>(empty.data(), false);
    ASSERT_TRUE(none);
    QMatrix4x4 textureMatrix;
    EXPECT_TRUE(none->texture(QMatrix4x4(), textureMatrix, 2).isNull());
    EXPECT_EQ(none->optimalSize(), QSize(-1, -1));
    EXPECT_FALSE(none->isAnimated());
    EXPECT_TRUE(none->partIdAtPoint(QVector2D(1, 1)).isEmpty());
    EXPECT_FALSE(none->isItemValid());
}

// Files that exist but hold no picture the reader can decode: the item is
// shown as invalid and draws nothing, whichever is asked first.
TEST_F(ImageItemTest, FilesThatCannotBeDecodedGiveInvalidItemsWithoutTextures)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The lengths are spelled out because the header bytes further down contain zeros, where a
    // plain C string would end.
    const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    // Four ways to fail: bytes that are no picture, no bytes at all, a PNG that breaks off inside
    // its header chunk, and PNG-like data under a .jpg name.
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool validityFirst;
    } rows[] = {
        {"garbage.png", QByteArray("this is no picture at all"), false},
        {"empty.png", QByteArray(), true},
        {"truncated.png", pngSignature + QByteArray("\x00\x00\x00\x0dIHDR\x00\x00", 10), false},
        {"misnamed.jpg", pngSignature + QByteArray(64, '\x7f'), true},
    };
    for (const auto &row : rows) {
        QFile file(folder.filePath(QString::fromLatin1(row.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each file is closed when its QFile goes out of scope at the end of the round, so the
        // contents are on disk before the repository is pointed at the folder.
        ASSERT_EQ(file.write(row.bytes), row.bytes.size());
    }

    RepositorySP disk(
        qobject_cast<Repository *>(ResourceTypeInfo::createDetachedResource(ResourceType_Repository, nullptr).data()));
    auto *provider = new DiskRepository();
    disk->setAsset(provider, false);
    disk->setName(QStringLiteral("Disk"));
    disk->setStringIdentifier(QStringLiteral("Disk"));
    provider->setDirectoryPath(folder.path(), true);
    provider->setEnabled(true);
    // The repository joins the global Manager, which outlives this test, so it has to be taken out
    // again at the end, while the temporary folder still exists.
    disk->insertToParent(&Manager::Instance(), -1, false);

    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const ResourceSP file = disk->findResourceByStringId(QString::fromLatin1(row.name));
        ASSERT_TRUE(file);
        // The type is image in spite of the contents, so the item does try to decode the file and
        // the failure comes from there.
        ASSERT_EQ(file->resourceType(), ResourceType_Image);
        const ImageItemSP broken(new ImageItem(document.data()));
        broken->setBrookhold(ResourceHandle(file));
        broken->insertToParent(sheet.data(), -1, false);
        const ImageItemStateSP brokenState
            = sheet->workingVariation()->getStateFor<ImageItemState>(broken.data(), false);
        ASSERT_TRUE(brokenState);
        // Half of the rows ask for validity before anything was drawn, the others only after
        // texture was called. Both must come to the same verdict.
        if (row.validityFirst) {
            EXPECT_FALSE(brokenState->isItemValid());
        }
        QMatrix4x4 textureMatrix;
        EXPECT_TRUE(brokenState->texture(QMatrix4x4(), textureMatrix, 2).isNull());
        EXPECT_TRUE(brokenState->currentFrame().isNull());
        EXPECT_EQ(brokenState->optimalSize(), QSize(-1, -1));
        EXPECT_FALSE(brokenState->isAnimated());
        EXPECT_FALSE(brokenState->isItemValid());
        broken->removeFromParent();
    }
    disk->removeFromParent();
    dismantle(disk.data());
}

TEST_F(ImageItemTest, FramesFollowTheFractionAndAnimateInTheWorkingVariation)
{
    ASSERT_TRUE(state);
    auto *texture = qobject_cast<Texture *>(state->asset().data());
    ASSERT_NE(texture, nullptr);
    QList<TextureFrameSP> frames;
    const int delays[] = {100, 200, 300, 400};
    for (int delay : delays) {
        QImage picture(2, 2, QImage::Format_ARGB32);
        // The delay also sets the shade of red, from 50 to 200, so no two frames look alike.
        picture.fill(QColor(delay / 2, 0, 0));
        frames << TextureFrameSP(new TextureFrame(OpenGL::Texture(QStringLiteral("frame"), picture, true), delay));
    }
    texture->setFrames(frames);

    item->setAllowAnimation(false);
    // With four frames, a fraction of 0.5 gives frame 2, 1.0 gives the last frame, 3, and not one
    // past the end, and a negative one is held to 0. The last row leaves the item at frame 0,
    // where the animation below starts.
    struct Row
    {
        float percent;
        int frame;
    } rows[] = {{0.5f, 2}, {1.0f, 3}, {0.0f, 0}, {-0.5f, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.percent);
        item->setFramesPercent(row.percent);
        EXPECT_EQ(state->currentFrameIdx(), row.frame);
    }
    // Animation is switched off here, so isAnimated speaks of the picture having several frames
    // and not of it running.
    EXPECT_TRUE(state->isAnimated());

    QSignalSpy advanced(state.data(), &ImageItemState::currentFrameIdxChanged);
    QSignalSpy redraw(state.data(), &BaseItemState::textureChanged);
    item->setAllowAnimation(true);
    // The wait ends at the first advance, due after the first frame's delay of 100. That is why
    // frame 1 is expected next.
    EXPECT_TRUE(advanced.wait(1000));
    EXPECT_EQ(state->currentFrameIdx(), 1);
    // The spy was set before animation was allowed, so it also counts redraws caused by the
    // switch. More than two would be fine.
    EXPECT_GE(redraw.count(), 2);

    const VariationSP stored(sheet->createAndAddVariation());
    const ImageItemStateSP still = stored->getStateFor<ImageItemState>(item.data(), false);
    ASSERT_TRUE(still);
    QSignalSpy stillSpy(still.data(), &ImageItemState::currentFrameIdxChanged);
    // Longer than the delays of the first two frames, 100 and 200, so a state that animated would
    // have moved on by now.
    QTest::qWait(250);
    EXPECT_EQ(stillSpy.count(), 0) << "stored variations show the still frame";
}

} // namespace
