// The canvas helper on a real canvas project: creation, names and
// identifiers, grouping, renaming, copy and paste, linked groups, states and
// the answers to bad arguments.
#include "CanvasTestSupport.h"
#include "QuickTestSupport.h"

#include "model/base/SwatchReference.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/obbaseitemreference.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/oblinkeditemsgroup.h"
#include "model/canvas/oblinkedsheets.h"
#include "model/canvas/oblivematerialreference.h"
#include "model/canvas/oboperations.h"
#include "ui/canvas/UndoStack.h"
#include "ui/quick/CanvasHelper.h"

#include <QQmlEngine>
#include <QVector2D>

#include <climits>

namespace {

using namespace CanvasTest;
using Helper = Hueloom::Canvas::Quick::Helper;

// Adds a helper and a sheet with a known name to the canvas fixture, whose project, document and
// sheet the tests share. Each test acts through the helper and then reads the model directly, so a
// wrong return value and a wrong change to the tree both show. GoogleTest builds a new fixture for
// each test, so names and identifiers given out in one test never reach the next.
class CanvasHelperTest : public CanvasFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the next line already uses the sheet it
        // provides.
        CanvasFixture::SetUp();
        // Several tests count on this exact name: the refused rename collides with it, and the
        // sheet's duplicate must be called "Sheet 1 copy 1".
        sheet->setName(QStringLiteral("Sheet 1"));
    }

    // Makes an image under the parent and sets its depth. Names follow the order of the calls, so
    // the first image on a fresh sheet is "Image 1" and the second "Image 2". The result is a raw
    // pointer that does not keep the item alive; a test that moves items between parents holds its
    // own smart pointers.
    BaseItem *newImage(BaseItem *parent, float z = 0)
    {
        BaseItem *item = helper.createNewItem(QStringLiteral("ImageItem"), parent);
        // A failed creation is handed back as null, so that it fails in the calling test and not
        // on the transform here.
        if (item)
            item->localTransform()->setZIndex(z);
        return item;
    }

    // Reads the item's position through its state in the working variation of the sheet that owns
    // it, so the item must lie on a sheet. A missing state gives a far-off position that matches
    // none of the expected ones, which makes a comparison fail and avoids a null access.
    static QVector2D worldPosition(BaseItem *item)
    {
        const SheetItemSP owner = item->owningSheet();
        const BaseItemStateSP state(owner->workingVariation()->getStateFor(item, false));
        return state ? state->worldTransform()->position() : QVector2D(-1e6f, -1e6f);
    }

    // Keeps the order of the parent's child list, so comparing two results checks the order as
    // well as the names.
    static QStringList childNames(BaseItem *parent)
    {
        QStringList names;
        for (const BaseItemSP &child : parent->childrenItems())
            names << child->name();
        return names;
    }

    Helper helper;
};

// Walks through the numbering rules: sheets and items draw identifiers from one counter per
// document, and default names take a free number.
TEST_F(CanvasHelperTest, NewSheetsVariationsAndItemsAreNumberedAndNamed)
{
    // A second, empty document is needed because the fixture's own sheet would already count
    // towards the names and identifiers.
    const DocumentSP empty(new Document(project.data()));
    SheetItem *first = helper.createNewSheet(empty.data(), 800, 600);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->identifier(), INT_MIN + 1) << "an empty document's maximum is the smallest int";
    EXPECT_EQ(first->size(), QSizeF(800, 600));
    EXPECT_EQ(first->name(), QStringLiteral("Sheet 1"));
    // The item continues the sheet's count: the sheet took INT_MIN + 1, so the next identifier in
    // the document is INT_MIN + 2.
    EXPECT_EQ(helper.createNewItem(QStringLiteral("ImageItem"), first)->identifier(), INT_MIN + 2);

    // Leaves a gap on purpose. The document now holds "Sheet 1" and "Sheet 3", so counting the
    // sheets and adding one would give the taken name "Sheet 3"; the expected "Sheet 2" shows that
    // a free number is searched for.
    helper.createNewSheet(empty.data(), 10, 10, QStringLiteral("Sheet 3"));
    EXPECT_EQ(helper.createNewSheet(empty.data(), 800, 600)->name(), QStringLiteral("Sheet 2"));
    // A requested name that is taken is not refused but gets a number appended, while the free
    // name "Front" below is kept as it is.
    EXPECT_EQ(helper.createNewSheet(empty.data(), 800, 600, QStringLiteral("Sheet 1"))->name(),
              QStringLiteral("Sheet 1 1"));
    EXPECT_EQ(helper.createNewSheet(empty.data(), 800, 600, QStringLiteral("Front"))->name(), QStringLiteral("Front"));
    EXPECT_EQ(first->parentObject(), ObjectSP(empty.data()));

    Variation *one = helper.createNewVariation(first);
    Variation *two = helper.createNewVariation(first);
    Variation *three = helper.createNewVariation(first);
    // All three pointers are checked before their names are read, as a null would end the whole
    // test program.
    ASSERT_TRUE(one && two && three);
    EXPECT_EQ(QStringList({one->name(), two->name(), three->name()}),
              QStringList({"Variation 1", "Variation 2", "Variation 3"}));

    // Item types and their default names; an unknown or mis-cased type makes nothing.
    const struct
    {
        const char *type;
        const char *name;
    } kinds[] = {{"ImageItem", "Image 1"},      {"GroupItem", "Group 1"},     {"ContactSheetItem", "Contact Sheet 1"},
                 {"SlxItem", "Hueloom Item 1"}, {"PaletteItem", "Palette 1"}, {"TableItem", "Table 1"},
                 {"TextItem", "Text 1"}};
    // Every kind is created on the same sheet and still gets the number 1, so numbers are counted
    // per default name and not over all the items.
    for (const auto &kind : kinds) {
        BaseItem *item = helper.createNewItem(QString::fromLatin1(kind.type), sheet.data());
        ASSERT_NE(item, nullptr) << kind.type;
        EXPECT_EQ(item->name(), QString::fromLatin1(kind.name)) << kind.type;
        EXPECT_EQ(item->parentObject(), ObjectSP(sheet.data()));
        // The default name carries no number. Cutting two characters turns "Image 1" into "Image",
        // which works here because each expected name ends in a space and one digit.
        EXPECT_EQ(Helper::defaultItemName(item), QString::fromLatin1(kind.name).chopped(2));
    }
    // Counted before the two refused calls, so that an item which was inserted although null was
    // returned would still be noticed.
    const int before = sheet->childObjects().size();
    EXPECT_EQ(helper.createNewItem(QStringLiteral("imageitem"), sheet.data()), nullptr);
    EXPECT_EQ(helper.createNewItem(QStringLiteral("Spaceship"), sheet.data()), nullptr);
    EXPECT_EQ(sheet->childObjects().size(), before);

    // The sheet is passed only as the place to look for taken names: it already holds "Image 1"
    // from the loop above, so the new item becomes "Image 2" without being inserted.
    BaseItem *dangling = helper.createNewDanglingItem(QStringLiteral("ImageItem"), document.data(), sheet.data());
    ASSERT_NE(dangling, nullptr);
    EXPECT_FALSE(dangling->hasParent());
    EXPECT_EQ(dangling->name(), QStringLiteral("Image 2"));
    // No parent holds this item, so the smart pointer takes it over and frees it when the test
    // ends.
    const BaseItemSP release(dangling);
}

// Covers the two duplication paths: a single item stays beside its source under a new name, while
// a sheet is copied with its whole content.
TEST_F(CanvasHelperTest, DuplicatesAreCopiesNamedAndNumberedAfterTheirSource)
{
    BaseItem *image = newImage(sheet.data());
    ASSERT_EQ(image->name(), QStringLiteral("Image 1"));
    BaseItem *copy = helper.duplicateItem(image);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), QStringLiteral("Image 1 copy 1"));
    // The image was the last item created and so has the highest identifier, which makes the
    // copy's identifier the next one up.
    EXPECT_EQ(copy->identifier(), image->identifier() + 1);
    EXPECT_EQ(copy->parentObject(), ObjectSP(sheet.data()));
    // The second copy is named after the source again and takes the next free number, 2.
    EXPECT_EQ(helper.duplicateItem(image)->name(), QStringLiteral("Image 1 copy 2"));
    EXPECT_EQ(helper.duplicateItem(sheet.data()), nullptr) << "sheets are duplicated with duplicateSheet";

    SheetItem *sheetCopy = helper.duplicateSheet(sheet.data());
    ASSERT_NE(sheetCopy, nullptr);
    EXPECT_EQ(sheetCopy->name(), QStringLiteral("Sheet 1 copy 1"));
    EXPECT_EQ(sheetCopy->parentObject(), ObjectSP(document.data()));
    // Only the sheet itself is renamed. Its children keep their names, here "Image 1", "Image 1
    // copy 1" and "Image 1 copy 2", in the same order.
    EXPECT_EQ(childNames(sheetCopy), childNames(sheet.data()));
    // Every item of the copy has a new identifier above the former maximum.
    QSet<int> ids;
    // A set drops repeated values, so its size equals the number of items only if no identifier
    // occurs twice in the document, source and copy sheet together.
    for (BaseItem *item : Operations::getAllItems(*document))
        ids.insert(item->identifier());
    EXPECT_EQ(ids.size(), Operations::getAllItems(*document).size());
}

// Groups three of five images whose depths interleave with the other two: 2, 5 and 9 are grouped,
// while 3 and 7 stay outside and must end up wholly in front of or behind the group.
TEST_F(CanvasHelperTest, GroupingStacksSiblingsIntoOneRunRelativeToTheGroup)
{
    BaseItem *a = newImage(sheet.data(), 5);
    newImage(sheet.data(), 3);
    BaseItem *b = newImage(sheet.data(), 2);
    newImage(sheet.data(), 7);
    BaseItem *c = newImage(sheet.data(), 9);
    // Grouping and ungrouping move these items from one parent to another. The smart pointers keep
    // them alive throughout, so the raw pointers can be read up to the end of the test.
    const BaseItemSP keepA(a), keepB(b), keepC(c);

    // The items are passed as a, b, c, with depths 5, 2 and 9. The expected order c, a, b
    // therefore comes from the depths and not from the order of the arguments.
    BaseItem *group = helper.groupItems({a, b, c}, sheet.data());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name(), QStringLiteral("Group 1"));
    ASSERT_EQ(group->childrenItems().size(), 3);
    EXPECT_EQ(group->childrenItems().at(0), BaseItemSP(c)) << "front-most first";
    EXPECT_EQ(group->childrenItems().at(1), BaseItemSP(a));
    EXPECT_EQ(group->childrenItems().at(2), BaseItemSP(b));
    // The children's depths are relative to the group, so this value is needed to compare them
    // with the siblings that stayed on the sheet.
    const float groupZ = group->localTransform()->zIndex();
    EXPECT_FLOAT_EQ(b->localTransform()->zIndex(), 0.0f) << "the back-most sits at the group's depth";
    EXPECT_LT(b->localTransform()->zIndex(), a->localTransform()->zIndex());
    EXPECT_LT(a->localTransform()->zIndex(), c->localTransform()->zIndex());
    // Nothing of the other siblings lies between the grouped ones any more.
    for (const BaseItemSP &child : sheet->childrenItems()) {
        // The group is itself a child of the sheet now and would fail the test for lying outside
        // its own range.
        if (child.data() == group)
            continue;
        const float z = child->localTransform()->zIndex();
        // The group fills the range from its own depth up to that depth plus c's relative depth,
        // since c is the front-most child. Each remaining sibling has to lie strictly outside that
        // range.
        EXPECT_TRUE(z < groupZ || z > groupZ + c->localTransform()->zIndex()) << child->name().toStdString();
    }

    helper.ungroupItems(qobject_cast<GroupItem *>(group));
    EXPECT_FALSE(group->hasParent());
    const QStringList afterUngroup = childNames(sheet.data());
    // The last three names are the former children in the order they had inside the group: c, a,
    // b.
    EXPECT_EQ(afterUngroup.mid(afterUngroup.size() - 3), QStringList({c->name(), a->name(), b->name()}))
        << "children go to the end of the parent's list";

    // A group without a parent has nowhere to hand its children to; the call must come back and
    // leave it as it is.
    const GroupItemSP loose(new GroupItem(document.data()));
    helper.ungroupItems(loose.data());
    EXPECT_FALSE(loose->hasParent());
}

// Grouping needs items with a common parent. The first call mixes a child of the sheet with a
// child of a group and must be refused without a trace; the second uses true siblings.
TEST_F(CanvasHelperTest, GroupingItemsThatAreNotSiblingsDoesNothing)
{
    BaseItem *outer = newImage(sheet.data(), 1);
    BaseItem *folder = helper.createNewItem(QStringLiteral("GroupItem"), sheet.data());
    BaseItem *inner = newImage(folder, 4);
    // Has the same depth as the outer image, which the second half needs to show that equal depths
    // do not count as a mismatch.
    BaseItem *twin = newImage(sheet.data(), 1);
    const int children = sheet->childObjects().size();
    // Has to exist before the refused call, as it can only collect messages logged during its
    // lifetime.
    LogRecorder log("UI.QML.CanvasHelper");

    // Before, the stacking walk never met its end for items of two parents.
    EXPECT_EQ(helper.groupItems({outer, inner}, sheet.data()), nullptr);
    EXPECT_EQ(sheet->childObjects().size(), children) << "no group was made";
    EXPECT_EQ(inner->parentObject(), ObjectSP(folder));
    EXPECT_FALSE(log.messages().isEmpty());

    // Equal depths are siblings still; the walk is bounded and they group.
    BaseItem *group = helper.groupItems({outer, twin}, sheet.data());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->childrenItems().size(), 2);
}

// Four renames in a row: two meet a taken name and bring up a warning box, two pass without one.
TEST_F(CanvasHelperTest, RenamingRefusesANameTakenOnTheSheet)
{
    BaseItem *image = newImage(sheet.data());
    BaseItem *other = newImage(sheet.data());
    // The warning is a modal box that would hold the test up until somebody answers it. The
    // catcher's timer accepts it, so it must be alive before the first refused rename.
    QuickTest::MessageBoxCatcher boxes;

    // The sheet's own name counts as taken too, not just those of its other items.
    helper.renameItem(image, QStringLiteral("Sheet 1"));
    EXPECT_EQ(image->name(), QStringLiteral("Image 1"));
    // Asserted and not merely expected, because reading the first entry of an empty list would
    // crash.
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.titles.first(), QStringLiteral("Warning"));
    EXPECT_EQ(boxes.texts.first(), QStringLiteral("Name <strong>Sheet 1</strong> already used by another item."));

    helper.renameItem(image, other->name());
    EXPECT_EQ(image->name(), QStringLiteral("Image 1"));
    // The item's present name is of course in use on the sheet, but by the item itself, so it is
    // not a conflict.
    helper.renameItem(image, QStringLiteral("Image 1"));
    helper.renameItem(image, QStringLiteral("Hero"));
    EXPECT_EQ(image->name(), QStringLiteral("Hero"));
    EXPECT_EQ(boxes.texts.size(), 2) << "its own name and a free name pass silently";
}

// The deciding point is the direct parent: a group that lies on the sheet qualifies, but an image
// inside that group does not. The sheet and a null pointer are answered with false.
TEST_F(CanvasHelperTest, AnchorsStartOnlyFromItemsDirectlyOnASheet)
{
    BaseItem *onSheet = newImage(sheet.data());
    BaseItem *group = helper.createNewItem(QStringLiteral("GroupItem"), sheet.data());
    BaseItem *inGroup = newImage(group);
    EXPECT_TRUE(helper.canAddAnchorsFromItem(onSheet));
    EXPECT_TRUE(helper.canAddAnchorsFromItem(group));
    EXPECT_FALSE(helper.canAddAnchorsFromItem(inGroup));
    EXPECT_FALSE(helper.canAddAnchorsFromItem(sheet.data()));
    EXPECT_FALSE(helper.canAddAnchorsFromItem(nullptr));
}

// Pastes one buffer several times and checks that position, identifier and name move on with each
// paste, then pastes it on another sheet.
TEST_F(CanvasHelperTest, PastingRepeatsTheCopyWithGrowingOffsetsAndFreshNames)
{
    BaseItem *image = newImage(sheet.data());
    image->localTransform()->setPosition(QVector2D(100, 50));
    // Taken while the image is still in place. The offsets below are measured from this point, in
    // world coordinates.
    const QVector2D origin = worldPosition(image);
    const QVariant buffer = helper.copyItems({image});
    ASSERT_TRUE(buffer.isValid());

    // The source may change or go: the buffer holds the copy of copy time.
    image->setName(QStringLiteral("Renamed"));
    // Read just before the loop. Each paste adds one item, so the identifiers must be this maximum
    // plus 1, 2 and 3.
    const int maxBefore = Operations::findMaxItemId(*document);
    QStringList names;
    for (int paste = 1; paste <= 3; ++paste) {
        // The last argument says which paste of the buffer this is and scales the offset: the
        // third paste lies 45 units to the right of and 45 below or above the source, depending on
        // the direction of the y axis.
        const QList<QObject *> pasted = helper.pasteItems(sheet.data(), buffer, paste);
        ASSERT_EQ(pasted.size(), 1);
        auto *item = qobject_cast<BaseItem *>(pasted.first());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->parentObject(), ObjectSP(sheet.data()));
        EXPECT_EQ(item->identifier(), maxBefore + paste);
        EXPECT_EQ(worldPosition(item), origin + QVector2D(15.0f * paste, 15.0f * paste)) << paste;
        names << item->name();
    }
    // The names are built from "Image 1", the name at copy time, although the source has been
    // called "Renamed" since.
    EXPECT_EQ(names, QStringList({"Image 1 copy 1", "Image 1 copy 2", "Image 1 copy 3"}));

    // The buffer must do without its source from here on; the image pointer is not used again.
    image->removeFromParent();
    const SheetItemSP other = newSheet();
    const QList<QObject *> elsewhere = helper.pasteItems(other.data(), buffer, 0);
    ASSERT_EQ(elsewhere.size(), 1);
    EXPECT_EQ(qobject_cast<BaseItem *>(elsewhere.first())->localTransform()->position(), QVector2D(100, 50))
        << "no offset on another sheet";
}

// Copies a group with a coloured image, removes the source, and pastes twice. The colour must
// travel with the buffer, and the sheet's variation must hold states for nothing but items in the
// sheet's tree.
TEST_F(CanvasHelperTest, APasteLeavesNoOrphansOnTheSourceSheet)
{
    BaseItem *group = helper.createNewItem(QStringLiteral("GroupItem"), sheet.data());
    BaseItem *image = newImage(group);
    const SwatchSP red(new Swatch(QColor(Qt::red)));
    // The swatch is stored in the sheet's colour assignment under the image as its key, not in the
    // image, so a paste has to store it again for the new image.
    sheet->workingColors()->setObjectSwatches(image, {red});
    const QVariant buffer = helper.copyItems({group});

    // The source goes before the paste.
    group->removeFromParent();
    const QList<QObject *> pasted = helper.pasteItems(sheet.data(), buffer, 1);
    ASSERT_EQ(pasted.size(), 1);
    auto *root = qobject_cast<BaseItem *>(pasted.first());
    ASSERT_EQ(root->childrenItems().size(), 1);
    BaseItem *pastedImage = root->childrenItems().first().data();
    EXPECT_EQ(root->name(), QStringLiteral("Group 1 copy 1"));
    EXPECT_EQ(pastedImage->name(), QStringLiteral("Image 1 copy 1"));
    // Looked up with the pasted image as the key, which shows that the swatch was assigned to the
    // new object.
    const QList<SwatchSP> swatches = sheet->workingColors()->getObjectSwatches(pastedImage);
    ASSERT_EQ(swatches.size(), 1);
    EXPECT_EQ(swatches.first()->color(), QColor(Qt::red));

    // Only the pasted items' states were added; the stored copies, which are
    // in no tree, keep none in the sheet's variations and no swatches.
    EXPECT_EQ(sheet->workingVariation()->objects().size(), Operations::getAllItems(*sheet).size());
    for (ObjectWithState *object : sheet->workingVariation()->objects()) {
        // Objects in the variation that are no canvas items are passed over.
        if (auto *item = qobject_cast<BaseItem *>(object)) {
            EXPECT_TRUE(item == sheet.data() || item->isChildOfRecurent(sheet.data()))
                << item->name().toStdString() << " is held by the variation but lies in no tree";
        }
    }
    // The buffer is a map whose "items" entry lists one map per copied item, and that map holds
    // the stored copy under "item".
    for (const QVariant &entry : buffer.toMap().value(QStringLiteral("items")).toList()) {
        const ObjectSP stored = entry.toMap().value(QStringLiteral("item")).value<ObjectSP>();
        ASSERT_TRUE(stored);
        EXPECT_FALSE(stored->isChildOfRecurent(sheet.data()));
        EXPECT_FALSE(sheet->workingColors()->hasObjectSwatchesAssigned(stored.data()));
        EXPECT_FALSE(sheet->workingVariation()->containsObject(qobject_cast<ObjectWithState *>(stored.data())));
    }
    // The stored copies must survive the first paste unchanged in role, so the same buffer is used
    // once more and the counts must agree again.
    const QList<QObject *> again = helper.pasteItems(sheet.data(), buffer, 2);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(sheet->workingVariation()->objects().size(), Operations::getAllItems(*sheet).size());
    // The sheet counts as an item itself: one sheet plus two pastes of a group and its image make
    // five.
    EXPECT_EQ(Operations::getAllItems(*sheet).size(), 5);
}

// An item belongs to one linked group at a time. Asking for a second one leaves the item where it
// is and tells the user, but the new group is still made with the remaining items.
TEST_F(CanvasHelperTest, LinkedGroupsAreNumberedNamedAndWarnAboutLinkedItems)
{
    BaseItem *first = newImage(sheet.data());
    BaseItem *second = newImage(sheet.data());
    QuickTest::MessageBoxCatcher boxes;

    // No group exists yet, so the search for an identifier starts at 0 and finds it free.
    LinkedItemsGroup *group = helper.createLinkedItemsGroup(document.data(), {first});
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name(), QStringLiteral("Linked Group 1"));
    EXPECT_EQ(group->identifier(), 0) << "counting starts at the number of groups";
    EXPECT_TRUE(group->containsItem(qobject_cast<MultiPartItem *>(first)));

    // Mixes three cases: an image that is already linked, a free image, and the sheet, which is
    // passed over without a mention in the warning.
    LinkedItemsGroup *next = helper.createLinkedItemsGroup(document.data(), {first, second, sheet.data()});
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->name(), QStringLiteral("Linked Group 2"));
    EXPECT_EQ(next->identifier(), 1);
    EXPECT_TRUE(next->containsItem(qobject_cast<MultiPartItem *>(second)));
    EXPECT_FALSE(next->containsItem(qobject_cast<MultiPartItem *>(first)));
    // The linked items of one call are gathered into a single box, not one box for each item.
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts.first(), QStringLiteral("The following items are already grouped:\nImage 1\n"));

    // Identifiers: the first free one counting up from the number of groups.
    group->setIdentifier(0);
    next->setIdentifier(2);
    // With two groups the count starts at 2, which is taken, so 3 is the answer. The free 1 is
    // below the start and is never tried.
    EXPECT_EQ(helper.createLinkedItemsGroup(document.data(), {})->identifier(), 3);

    helper.removeLinkedItemsGroup(next);
    // The pointer is only compared with the list's entries here and not followed.
    EXPECT_FALSE(document->linkedItemsGroups().contains(next));
    // Removing the group also frees its items, so the second image could be linked again.
    EXPECT_FALSE(Operations::findLinkedItemsGroupForItem(*qobject_cast<MultiPartItem *>(second)));
}

// Covers the lookups of states, first per variation and then in a plain set, and the making of
// references that track an item by document and identifier.
TEST_F(CanvasHelperTest, StatesAndReferencesAreLookedUp)
{
    BaseItem *image = newImage(sheet.data());
    ObjectState *working = helper.getWorkingStatePtrForItem(image);
    ASSERT_NE(working, nullptr);
    EXPECT_EQ(working->owningObject(), image);
    const BoxItemSP box = addBox(sheet.data());
    EXPECT_TRUE(helper.isItemStateValid(qobject_cast<BaseItemState *>(helper.getWorkingStatePtrForItem(box.data()))));

    const VariationSP variation = addVariation(sheet, 7, QStringLiteral("Blue"));
    // Created without being put on a sheet, so the working variation has no state for it; the
    // smart pointer keeps it alive.
    const BaseItemSP stranger(new BoxItem(document.data()));
    // Called without the last argument, which therefore has to mean true.
    EXPECT_EQ(helper.getStatePtrFor(variation.data(), image), variation->getStateFor(image, true).data());
    EXPECT_EQ(helper.getStatePtrFor(variation.data(), image, false), variation->getStateFor(image, false).data());
    // With false a missing state is reported as null; none is made up for the lookup.
    EXPECT_EQ(helper.getStatePtrFor(sheet->workingVariation(), stranger.data(), false), nullptr);
    EXPECT_EQ(helper.getVariation(helper.getVariationSP(variation.data())), variation.data());

    const QSet<ObjectState *> states{working};
    EXPECT_EQ(helper.statesSetToList(states), QList<QObject *>({working}));
    EXPECT_EQ(helper.findOwnerStateInSet(states, image), working);
    // The set holds only the image's state, so asking for the sheet finds nothing.
    EXPECT_EQ(helper.findOwnerStateInSet(states, sheet.data()), nullptr);

    // The reference is given an identifier and not a pointer; that it leads back to the sheet
    // shows the lookup in the document.
    BaseItemReference *reference
        = helper.createBaseItemReference(document.data(), sheet->identifier(), QStringLiteral("name"));
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->trackedItem(), sheet.data());
    EXPECT_EQ(reference->trackedProperty(), QStringLiteral("name"));
    // The returned reference has no parent to free it, so the test takes it over, as it does with
    // the empty one below.
    const ObjectPointer<BaseItemReference> keep(reference);
    const ObjectPointer<BaseItemReference> empty(helper.createBaseItemReference());
    EXPECT_EQ(empty->trackedItemDocument(), nullptr);
    // Minus one stands for no item.
    EXPECT_EQ(empty->trackedItemId(), -1);
    EXPECT_TRUE(empty->trackedProperty().isEmpty());
}

// Reads back each value handed to the reference and then drops the arguments one by one from the
// end to check the defaults.
TEST_F(CanvasHelperTest, LiveMaterialReferencesTrackThePartTheyAreGiven)
{
    const ObjectPointer<LiveMaterialReference> reference(
        helper.createLiveMaterialReference(document.data(), 7, 2, QStringLiteral("material.color")));
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->trackedItemDocument(), document.data());
    EXPECT_EQ(reference->trackedItemId(), 7);
    EXPECT_EQ(reference->trackedItemPartId(), 2);
    EXPECT_EQ(reference->trackedProperty(), QStringLiteral("material.color"));
    // Marks the object as owned by C++, so a QML engine's garbage collector will not delete it
    // while a smart pointer holds it.
    EXPECT_EQ(QQmlEngine::objectOwnership(reference.data()), QQmlEngine::CppOwnership);

    // The shorter forms fill in no document, no item, no part, no property.
    const ObjectPointer<LiveMaterialReference> partOnly(helper.createLiveMaterialReference(document.data(), 7, 2));
    EXPECT_EQ(partOnly->trackedItemPartId(), 2);
    EXPECT_TRUE(partOnly->trackedProperty().isEmpty());
    const ObjectPointer<LiveMaterialReference> itemOnly(helper.createLiveMaterialReference(document.data(), 7));
    EXPECT_EQ(itemOnly->trackedItemId(), 7);
    EXPECT_EQ(itemOnly->trackedItemPartId(), -1);
    const ObjectPointer<LiveMaterialReference> documentOnly(helper.createLiveMaterialReference(document.data()));
    EXPECT_EQ(documentOnly->trackedItemId(), -1);
    const ObjectPointer<LiveMaterialReference> empty(helper.createLiveMaterialReference());
    EXPECT_EQ(empty->trackedItemDocument(), nullptr);
    EXPECT_EQ(empty->trackedItemId(), -1);
    EXPECT_EQ(empty->trackedItemPartId(), -1);
    EXPECT_TRUE(empty->trackedProperty().isEmpty());
}

// The list offered depends on the class of the object, and its order counts, since the expected
// lists are compared entry by entry.
TEST_F(CanvasHelperTest, TrackablePropertiesFollowTheObjectsClass)
{
    // Collects one key from every entry map. A map without the key adds an empty string, so a
    // missing key shows up in the comparison and is not skipped.
    auto texts = [](const QVariantList &list, const char *key) {
        QStringList values;
        for (const QVariant &entry : list)
            values << entry.toMap().value(QString::fromLatin1(key)).toString();
        return values;
    };
    // Without an object only the name is offered.
    EXPECT_EQ(texts(helper.getTrackablePropertyList(nullptr), "value"), QStringList({"name"}));
    const QVariantList sheetList = helper.getTrackablePropertyList(sheet.data());
    EXPECT_EQ(texts(sheetList, "value"), QStringList({"name", "size", "width", "height", "state.effectiveTintColor",
                                                      "state.selectedPalette", "state.owningVariation"}));
    EXPECT_EQ(texts(sheetList, "text").first(), QStringLiteral("Name"));

    BaseItem *image = newImage(sheet.data());
    const QVariantList imageList = helper.getTrackablePropertyList(image);
    EXPECT_EQ(texts(imageList, "value").last(), QStringLiteral("state.effectiveTintColor"));
    EXPECT_EQ(imageList.size(), 8);
    EXPECT_EQ(helper.getTrackablePropertyList(helper.getWorkingStatePtrForItem(image)), imageList)
        << "a state answers for its item";

    // A bare QObject has the single property objectName and no display text of its own, so the
    // property's name serves as the text.
    QObject plain;
    const QVariantList plainList = helper.getTrackablePropertyList(&plain);
    ASSERT_EQ(plainList.size(), 1);
    EXPECT_EQ(plainList.first().toMap().value(QStringLiteral("text")), QStringLiteral("objectName"));
}

// One call after another with null, foreign or malformed input. The calls without a result are
// there to show that they return; the others must answer with null, false or something empty.
TEST_F(CanvasHelperTest, BadArgumentsGiveNeutralAnswersAndWarnings)
{
    LogRecorder log("UI.QML.CanvasHelper");
    EXPECT_EQ(helper.createNewVariation(nullptr), nullptr);
    EXPECT_EQ(helper.createNewSheet(nullptr, 1, 1), nullptr);
    EXPECT_EQ(helper.duplicateSheet(nullptr), nullptr);
    EXPECT_EQ(helper.createNewDanglingItem(QStringLiteral("ImageItem"), nullptr, nullptr), nullptr);
    EXPECT_EQ(helper.createNewItem(QStringLiteral("ImageItem"), nullptr), nullptr);
    EXPECT_EQ(helper.duplicateItem(nullptr), nullptr);
    helper.removeItem(nullptr);
    EXPECT_FALSE(helper.isBaseItem(nullptr));
    EXPECT_EQ(helper.groupItems({}, nullptr), nullptr);
    EXPECT_EQ(helper.groupItems({}, sheet.data()), nullptr);
    helper.ungroupItems(nullptr);
    helper.renameItem(nullptr, QStringLiteral("x"));
    EXPECT_FALSE(helper.copyItems({}).isValid());
    // A valid object of the wrong class, which a null check alone would let through.
    QObject stranger;
    EXPECT_FALSE(helper.copyItems({&stranger}).isValid()) << "objects of other classes are no items";
    EXPECT_TRUE(helper.pasteItems(nullptr, QVariant(), 1).isEmpty());
    EXPECT_TRUE(helper.pasteItems(sheet.data(), QVariant(), 1).isEmpty());
    EXPECT_TRUE(helper.pasteItems(sheet.data(), QVariant(QStringLiteral("not a buffer")), 1).isEmpty());
    // The right key with the wrong content: a number where the list of items belongs.
    EXPECT_TRUE(helper.pasteItems(sheet.data(), QVariantMap{{"items", 3}}, 1).isEmpty());
    EXPECT_TRUE(helper.copyMaterialsPerParts({&stranger, nullptr}).isEmpty());
    helper.pasteMaterialsPerParts({&stranger}, {QVariant(5)});
    EXPECT_EQ(helper.createLinkedItemsGroup(nullptr, {}), nullptr);
    helper.removeLinkedItemsGroup(nullptr);
    helper.addItemsToLinkedItemsGroup(nullptr, {&stranger});
    EXPECT_EQ(helper.getWorkingStatePtrForItem(nullptr), nullptr);
    EXPECT_EQ(helper.getStatePtrFor(nullptr, sheet.data()), nullptr);
    EXPECT_FALSE(helper.isItemStateValid(nullptr));
    helper.preloadAssetsFor(nullptr);
    EXPECT_EQ(helper.getVariation(VariationSP()), nullptr);
    // Asks for at least one warning over all the calls above, not for one from each.
    EXPECT_FALSE(log.messages(log4cplus::WARN_LOG_LEVEL).isEmpty());
    // None of the calls may have put anything on the sheet, which starts the test without
    // children.
    EXPECT_EQ(sheet->childObjects().size(), 0);
}

} // namespace

// The property tabs' colour write: a colour is kept to the last of its 16
// bits, a palette's reference as its palette position, and each write is one
// undo step back to the swatch before it.
TEST_F(CanvasHelperTest, AColourWriteIsExactKeepsPaletteReferencesAndIsUndone)
{
    const ResourceSP documentResource
        = addChild(projectFolder, QStringLiteral("Doc.hdm"), ResourceType_CanvasDocument, document.data());
    BaseItem *item = newImage(sheet.data());
    ASSERT_TRUE(item);
    // Makes the pointer type known to Qt's meta-object system under this name, so that it can be
    // found where only the type's name is given.
    qRegisterMetaType<Hueloom::Canvas::LinkedSheets *>("Hueloom::Canvas::LinkedSheets*");
    Hueloom::Canvas::UI::UndoStack stack(project);
    // Comes before the first colour write, so that both writes below end up as steps on this
    // stack.
    stack.registerProject();
    ColorAssignment *colors = sheet->workingColors();
    // Not the first colour point, so a write that ignored the index and went to 0 would be
    // noticed.
    const uint point = 2;

    // Steps of one 16-bit unit: an 8-bit rounding would merge them.
    const QColor exact = QColor::fromRgba64(0x1234, 0xfedc, 0x0001, 0xffff);
    // Kept at 8 bits per channel, 0x0001 would become 0 and 0x1234 would come back as 0x1212, so
    // the comparison of the 64-bit values below would fail.
    ASSERT_TRUE(helper.setWorkingColor(item, int(point), exact));
    ASSERT_TRUE(colors->getObjectSwatchPtr(item, point));
    EXPECT_EQ(colors->getObjectSwatchPtr(item, point)->color().rgba64(), exact.rgba64());

    const Hueloom::ObjectPointer<Hueloom::SwatchReference> reference(new Hueloom::SwatchReference());
    reference->setVariantIndex(3);
    // The reference travels as a plain QObject pointer inside the variant, so the helper has to
    // recognise its class by itself.
    ASSERT_TRUE(helper.setWorkingColor(item, int(point), QVariant::fromValue<QObject *>(reference.data())));
    ASSERT_TRUE(colors->getObjectSwatchPtr(item, point));
    EXPECT_EQ(colors->getObjectSwatchPtr(item, point)->index(), 3);
    // Only the palette position is stored. The colour stays invalid, which tells a palette swatch
    // from a fixed one.
    EXPECT_FALSE(colors->getObjectSwatchPtr(item, point)->color().isValid());

    // Takes back the palette write alone: the position returns to -1, for no palette, and the
    // exact colour is there again.
    stack.stack().undo();
    ASSERT_TRUE(colors->getObjectSwatchPtr(item, point));
    EXPECT_EQ(colors->getObjectSwatchPtr(item, point)->index(), -1);
    EXPECT_EQ(colors->getObjectSwatchPtr(item, point)->color().rgba64(), exact.rgba64());
    // The point had no swatch before the first write, so this step removes the swatch altogether.
    stack.stack().undo();
    EXPECT_FALSE(colors->getObjectSwatchPtr(item, point));

    // Nothing to colour, or nothing to colour it with: refused, nothing stored.
    const BaseItemSP dangling(new ImageItem(document.data()));
    // In order: no item, an item on no sheet and so without working colours, a negative point, and
    // a value that is neither a colour nor a reference.
    const struct
    {
        BaseItem *item;
        int point;
        QVariant value;
    } refused[] = {{nullptr, 0, exact}, {dangling.data(), 0, exact}, {item, -1, exact}, {item, 0, QVariant(5)}};
    for (const auto &test : refused)
        EXPECT_FALSE(helper.setWorkingColor(test.item, test.point, test.value));
    // Covers point 2, emptied by the two undo steps, as well as the refused writes.
    EXPECT_FALSE(colors->hasObjectSwatchesAssigned(item));
}
