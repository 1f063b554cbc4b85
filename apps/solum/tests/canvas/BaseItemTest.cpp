/*
 * Checks the behaviour that canvas items share through their common base: copying, cloning, edge
 * anchors, change signals, folder replacement and moves between parents. The tests build small
 * trees below the fixture's sheet, change them through setters, and read the outcome back from
 * variations, colour assignments or signal spies. Clone tests register states and swatches on the
 * source first, because what a clone receives depends on what exists at the moment of the call.
 * Two named variations stand beside the sheet's working variation, so a state that lands in the
 * wrong one shows up.
 */
#include "CanvasTestSupport.h"

#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obgroupitem.h"

#include <QSignalSpy>

using namespace CanvasTest;

namespace {

class BaseItemTest : public CanvasFixture
{
protected:
    void SetUp() override
    {
        // The fixture's own set-up comes first, because the next two calls already use its sheet.
        CanvasFixture::SetUp();
        seven = addVariation(sheet, 7, QStringLiteral("Seven"));
        eight = addVariation(sheet, 8, QStringLiteral("Eight"));
    }

    // The names given to these two matter as well as the pointers: cloning to another sheet pairs
    // variations by name.
    VariationSP seven;
    VariationSP eight;
};

} // namespace

TEST_F(BaseItemTest, PlainItemHasNoCloneStateOrSample)
{
    // The item is given a document but no parent, which is why both its sheet and its parent read
    // as null below.
    BaseItemSP plain(new BaseItem(ResourceFilter(ResourceType_Image, true), document.data()));
    EXPECT_EQ(plain->clone(document.data(), sheet.data()), nullptr);
    EXPECT_EQ(plain->createState(sheet->workingVariation()), nullptr);
    EXPECT_TRUE(plain->createSampleAsset().isNull());
    QList<VariantOwnership> variants;
    plain->collectVariants(variants, false);
    EXPECT_TRUE(variants.isEmpty());
    EXPECT_TRUE(plain->owningSheet().isNull());
    EXPECT_TRUE(plain->parentItem().isNull());
}

TEST_F(BaseItemTest, CopyConstructorTakesSharedPropertiesOnly)
{
    BoxItemSP source = addBox(sheet.data());
    // The source gets a child so that the copy's empty child list proves something. The anchor,
    // the embedded source and the state added below serve the same purpose.
    addBox(source.data());
    source->setBrookhold(ResourceHandle(QStringLiteral("/Repo/Proj/images")));
    source->setLocked(true);
    source->setHidden(true);
    source->localTransform()->setRotation(30);
    source->localTransform()->setPosition(QVector2D(4, 5));
    source->createAndAddEdgeAnchor(EdgeAnchor::Top);
    source->setEmbeddedSource(ResourceHandle(QStringLiteral("/Repo/Proj/Assets/Image")));
    sheet->workingVariation()->addObject(source.data());

    // Unlike clone(), the copy constructor leaves out children, anchors, the embedded source and
    // variation entries. It carries over the filter, the brookhold, both flags and the local
    // transform.
    const BoxItemSP copy(new BoxItem(*source, document.data()));
    EXPECT_EQ(copy->filter().resourceTypes(), source->filter().resourceTypes());
    EXPECT_EQ(copy->brookhold().stringIdentifier(), QStringLiteral("/Repo/Proj/images"));
    EXPECT_TRUE(copy->isLocked());
    EXPECT_TRUE(copy->isHidden());
    EXPECT_EQ(copy->localTransform()->rotation(), 30.0f);
    EXPECT_EQ(copy->localTransform()->position(), QVector2D(4, 5));
    EXPECT_TRUE(copy->edgeAnchors().isEmpty());
    EXPECT_TRUE(copy->childrenItems().isEmpty());
    EXPECT_TRUE(copy->embeddedSource().stringIdentifier().isEmpty());
    EXPECT_FALSE(sheet->workingVariation()->containsObject(copy.data()));
}

TEST_F(BaseItemTest, CloneOnTheSameSheetCopiesChildrenAndOwnStates)
{
    GroupItemSP group(new GroupItem(document.data()));
    group->insertToParent(sheet.data(), -1, false);
    BoxItemSP first = addBox(group.data());
    first->setName(QStringLiteral("first"));
    BoxItemSP second = addBox(group.data());
    second->setName(QStringLiteral("second"));
    // All three items get a state in the working variation. The other two are then filled
    // unevenly, the group and first in seven and second in eight, so that copying states wholesale
    // would fail the table below.
    sheet->workingVariation()->addMissingObjects();
    seven->addObject(group.data());
    seven->addObject(first.data());
    eight->addObject(second.data());
    const SwatchSP red(new Swatch(QColor(Qt::red)));
    // Point 1 is used so that the lookup on the clone also checks that the point number is kept.
    sheet->workingColors()->setObjectSwatch(first.data(), 1, red.data());

    // The target is the sheet the group already sits on, so the copies get their states in the
    // same variations as the originals.
    const BaseItemSP copy(group->clone(document.data(), sheet.data()));
    ASSERT_TRUE(copy);
    const QList<BaseItemSP> children = copy->childrenItems();
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children.at(0)->name(), QStringLiteral("first"));
    EXPECT_EQ(children.at(1)->name(), QStringLiteral("second"));
    // The child has to be a new object; sharing the original would still pass the name checks
    // above.
    EXPECT_NE(children.at(0), BaseItemSP(first));

    struct Row
    {
        const char *name;
        Variation *variation;
        BaseItem *item;
        // Whether the variation is expected to hold a state of its own for the cloned item.
        bool hasState;
    };
    const Row rows[] = {
        {"group, working", sheet->workingVariation(), copy.data(), true},
        {"group, seven", seven.data(), copy.data(), true},
        {"group, eight", eight.data(), copy.data(), false},
        {"first, seven", seven.data(), children.at(0).data(), true},
        {"first, eight", eight.data(), children.at(0).data(), false},
        {"second, seven", seven.data(), children.at(1).data(), false},
        {"second, eight", eight.data(), children.at(1).data(), true},
        {"second, working", sheet->workingVariation(), children.at(1).data(), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Passing false asks for the variation's own state only. With true, a missing state would
        // be answered from the working variation and the false rows could not be told apart.
        const ObjectStateSP state = row.variation->getStateFor(row.item, false);
        EXPECT_EQ(!state.isNull(), row.hasState);
        // A copied state has to point at the clone. One that still named the original item would
        // be present but wrong.
        if (state) {
            EXPECT_EQ(state->owningObject(), row.item);
            EXPECT_EQ(state->owningVariation(), row.variation);
        }
    }
    const SwatchSP copied = sheet->workingColors()->getObjectSwatch(children.at(0).data(), 1);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->color(), QColor(Qt::red));
}

TEST_F(BaseItemTest, CloneOnAnotherSheetMatchesByName)
{
    BoxItemSP box = addBox(sheet.data());
    sheet->workingVariation()->addObject(box.data());
    seven->addObject(box.data());
    eight->addObject(box.data());
    // Filled before it joins: an empty one would equal the stored copy of
    // the working colours and be merged into it.
    const ColorAssignmentSP shared(new ColorAssignment());
    shared->setName(QStringLiteral("Shared"));
    shared->setObjectSwatch(box.data(), 0, SwatchSP(new Swatch(QColor(Qt::blue))).data());
    sheet->addColorAssignment(shared.data(), -1, true);

    const SheetItemSP target = newSheet();
    // The number differs from the 7 used on the source sheet while the name is equal, so only
    // matching by name can carry the state over.
    const VariationSP targetSeven = addVariation(target, 1, QStringLiteral("Seven"));
    const VariationSP targetOther = addVariation(target, 2, QStringLiteral("Unmatched"));
    const ColorAssignmentSP targetShared(new ColorAssignment());
    targetShared->setName(QStringLiteral("Shared"));
    // The grey entry belongs to the target sheet, not to the box. The blue read for the copy at
    // the end can therefore only come from the source's assignment of the same name.
    targetShared->setObjectSwatch(target.data(), 0, SwatchSP(new Swatch(QColor(Qt::gray))).data());
    target->addColorAssignment(targetShared.data(), -1, true);

    const BaseItemSP copy(box->clone(document.data(), target.data()));
    // clone() is given the target sheet, but the test puts the copy below it in a step of its own.
    copy->insertToParent(target.data(), -1, false);
    EXPECT_TRUE(target->workingVariation()->getStateFor(copy.data(), false));
    EXPECT_TRUE(targetSeven->getStateFor(copy.data(), false));
    EXPECT_FALSE(targetOther->getStateFor(copy.data(), false));
    // The unmatched variation has no state of its own, so asking with true returns the very state
    // object of the working variation.
    EXPECT_EQ(targetOther->getStateFor(copy.data(), true), target->workingVariation()->getStateFor(copy.data()));
    ASSERT_TRUE(targetShared->getObjectSwatch(copy.data(), 0));
    EXPECT_EQ(targetShared->getObjectSwatch(copy.data(), 0)->color(), QColor(Qt::blue));
}

TEST_F(BaseItemTest, EdgeAnchorsOnePerEdge)
{
    BoxItemSP box = addBox(sheet.data());
    QSignalSpy changed(box.data(), &BaseItem::edgeAnchorsChanged);
    EdgeAnchor *top = box->createAndAddEdgeAnchor(EdgeAnchor::Top);
    // Asking for an edge that is already anchored returns the existing anchor and sends no signal,
    // so the count below stays at 1.
    EXPECT_EQ(box->createAndAddEdgeAnchor(EdgeAnchor::Top), top);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(top->edge(), EdgeAnchor::Top);
    EXPECT_EQ(top->owningItem(), box.data());
    box->createAndAddEdgeAnchor(EdgeAnchor::Left);
    EXPECT_EQ(box->edgeAnchors().size(), 2);
    EXPECT_EQ(box->getEdgeAnchorPtr(EdgeAnchor::Top), top);
    EXPECT_EQ(box->getEdgeAnchorPtr(EdgeAnchor::Bottom), nullptr);

    changed.clear();
    // Removing an edge that has no anchor is silent.
    box->removeEdgeAnchor(EdgeAnchor::Bottom);
    EXPECT_EQ(changed.count(), 0);
    // This pointer keeps the anchor alive once the box has dropped it; without it the last check
    // could read a destroyed object.
    const EdgeAnchorSP kept(top);
    box->removeEdgeAnchor(EdgeAnchor::Top);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(box->edgeAnchorSPs().size(), 1);
    // An anchor kept past its item reads the item as gone.
    box->removeFromParent();
    // The parent let go of the box in the line before, so clearing the test's pointer destroys it.
    box = nullptr;
    EXPECT_EQ(kept->owningItem(), nullptr);
}

TEST_F(BaseItemTest, BrookholdAndFlagSettersSignalRealChanges)
{
    BoxItemSP box = addBox(sheet.data());
    QSignalSpy brookhold(box.data(), &BaseItem::brookholdChanged);
    QSignalSpy locked(box.data(), &BaseItem::isLockedChanged);
    // objectChanged is overloaded, so the variant carrying the property name has to be picked
    // explicitly.
    QSignalSpy named(box.data(), qOverload<const QString &>(&Object::objectChanged));
    box->setBrookhold(ResourceHandle(QStringLiteral("/Repo/a")));
    // Setting an equal value again must stay silent, for the handle here and for the flag below.
    box->setBrookhold(ResourceHandle(QStringLiteral("/Repo/a")));
    box->setLocked(true);
    box->setLocked(true);
    EXPECT_EQ(brookhold.count(), 1);
    EXPECT_EQ(locked.count(), 1);
    QStringList names;
    for (const QList<QVariant> &arguments : named)
        names << arguments.at(0).toString();
    // Each real change is also reported once by property name, in the order of the calls; the flag
    // is called isLocked here.
    EXPECT_EQ(names, (QStringList{"brookhold", "isLocked"}));
}

TEST_F(BaseItemTest, ReplaceResourceMovesBrookholdsBelowTheOldFolderOnly)
{
    struct Row
    {
        const char *brookhold;
        const char *oldId;
        const char *expected;
    };
    // The old folder has to match as a whole path. /Repo/older/images begins with the text
    // /Repo/old but lies outside it and stays, while the folder itself and anything below it move,
    // keeping the rest: /Repo/old/images becomes /Repo/new/images.
    const Row rows[] = {
        {"/Repo/old/images", "/Repo/old", "/Repo/new/images"},
        {"/Repo/old", "/Repo/old", "/Repo/new"},
        {"/Repo/older/images", "/Repo/old", "/Repo/older/images"},
        {"/Repo/other", "/Repo/old", "/Repo/other"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.brookhold);
        BoxItemSP box = addBox(sheet.data());
        box->setBrookhold(ResourceHandle(QString::fromLatin1(row.brookhold)));
        box->replaceResource(ResourceHandle(QString::fromLatin1(row.oldId)),
                             ResourceHandle(QStringLiteral("/Repo/new")));
        EXPECT_EQ(box->brookhold().stringIdentifier(), QString::fromLatin1(row.expected));
    }
}

TEST_F(BaseItemTest, TransformChangeReachesEveryDescendantWithTheChangedItem)
{
    GroupItemSP group(new GroupItem(document.data()));
    group->insertToParent(sheet.data(), -1, false);
    GroupItemSP child(new GroupItem(document.data()));
    child->insertToParent(group.data(), -1, false);
    BoxItemSP grandchild = addBox(child.data());

    QStringList heard;
    // Declared last: its connections end before the captured locals go.
    QObject listening;
    for (BaseItem *item : {static_cast<BaseItem *>(child.data()), static_cast<BaseItem *>(grandchild.data())}) {
        // The item is captured by value because the loop variable changes with each pass, while
        // the list and the group outlive the connections.
        QObject::connect(item, &BaseItem::parentTransformChanged, &listening, [&heard, item, &group](BaseItem *parent) {
            heard << QStringLiteral("%1 <- %2")
                         .arg(item->objectType().section(QLatin1Char(':'), -1))
                         .arg(parent == group.data() ? "group" : "other");
        });
    }
    // One change at the top is heard by the child first and then by the grandchild. Both are
    // handed the group whose transform changed, so the grandchild does not get its direct parent.
    group->localTransform()->setRotation(15);
    EXPECT_EQ(heard, (QStringList{"GroupItem <- group", "BoxItem <- group"}));
    EXPECT_EQ(grandchild->owningSheetPtr(), sheet.data());
}

TEST_F(BaseItemTest, OwningSheetFollowsMoves)
{
    BoxItemSP box(new BoxItem(document.data()));
    QSignalSpy moved(box.data(), &BaseItem::owningSheetChanged);
    EXPECT_EQ(box->owningSheetPtr(), nullptr);
    GroupItemSP group(new GroupItem(document.data()));
    // The group is not on a sheet yet, so being inside it gives the box none either.
    box->insertToParent(group.data(), -1, false);
    EXPECT_EQ(box->owningSheetPtr(), nullptr);
    group->insertToParent(sheet.data(), -1, false);
    EXPECT_EQ(box->owningSheetPtr(), sheet.data());
    // Two signals in total, over one move that left the sheet null and one that set it by moving
    // only the group.
    EXPECT_EQ(moved.count(), 2);
    // A sheet counts as its own owning sheet.
    EXPECT_EQ(sheet->owningSheetPtr(), sheet.data());
}
