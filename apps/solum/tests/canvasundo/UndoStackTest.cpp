/*
 * Checks that changes to a canvas document become undo steps with the right label, and that undo
 * and redo give back the exact state. Model objects are changed directly; a ChangeTracker notices
 * this, looks the property up in a table and produces a command for the stack. Gestures, macros
 * and command ids decide which changes become one step, and blocking the tracking lets a change
 * through unrecorded. Since building a test document is recorded too, most cases clear the stack
 * before they start counting. The last cases cover the adapter for matrix and tree operations,
 * which needs no undo stack.
 */
#include "UndoTestSupport.h"

#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obtransform.h"
#include "ui/canvas/ChangeTracker.h"
#include "ui/canvas/OperationsAdapter.h"

#include <QSignalSpy>

#include <functional>
#include <stdexcept>

namespace UndoTest {

using namespace Hueloom::Canvas::UI;

namespace {

// An index of -1 appends. The insertion is itself a recorded step when the parent is tracked.
ObjectPointer<ImageItem> addImage(Document *document, BaseItem *parent)
{
    ObjectPointer<ImageItem> item(new ImageItem(document));
    item->insertToParent(parent, -1, false);
    return item;
}

} // namespace

// ---- labels

struct LabelCase
{
    const char *what;
    // A function and not a pointer, so that the object is looked up only when its row runs.
    std::function<QObject *()> object;
    const char *property;
    QVariant value;
    const char *label; // null: nothing recorded
};

class LabelTest : public UndoFixture
{
protected:
    ObjectPointer<ImageItem> image;
    ObjectPointer<GroupItem> group;
    SwatchSP swatch;
    ResourceSP swatchResource;
};

TEST_F(LabelTest, EachTrackedPropertyRecordsItsLabelAndTheOthersNothing)
{
    image = addImage(document.data(), sheet.data());
    group = ObjectPointer<GroupItem>(new GroupItem(document.data()));
    group->insertToParent(sheet.data(), -1, false);
    undoStack().clear();

    const QList<LabelCase> cases = {
        {"sheet size", [this] { return sheet.data(); }, "size", QSizeF(300, 200), "Set Size"},
        {"image size", [this] { return image.data(); }, "size", QSizeF(30, 20), "Size Change"},
        {"group size", [this] { return group.data(); }, "size", QSizeF(30, 20), nullptr},
        {"image name", [this] { return image.data(); }, "name", QStringLiteral("Photo"), "Name Change"},
        {"image id", [this] { return image.data(); }, "identifier", 77, nullptr},
        {"image hidden", [this] { return image.data(); }, "isHidden", true, "Visible Change"},
        {"document dpi", [this] { return document.data(); }, "dpi", 150, "DPI Change"},
        {"position", [this] { return image->localTransform(); }, "position", QVector2D(5, 6), "Position Change"},
        {"z index", [this] { return image->localTransform(); }, "zIndex", 4.0f, "Order Change"},
    };
    for (const LabelCase &test : cases) {
        QObject *object = test.object();
        const int before = undoStack().count();
        // setProperty() returns false for a property the class does not declare. The check keeps a
        // misspelt name from passing as a property that records nothing.
        ASSERT_TRUE(object->setProperty(test.property, test.value)) << test.what;
        if (!test.label) {
            EXPECT_EQ(undoStack().count(), before) << test.what;
            continue;
        }
        // All rows share one stack, so each compares with the count just before its own change.
        // Each value has to differ from the present one, as setting the same value is no change.
        ASSERT_EQ(undoStack().count(), before + 1) << test.what;
        EXPECT_EQ(stack->undoText(), QString::fromLatin1(test.label)) << test.what;
    }
}

TEST(TrackablePropertyTable, ListsAreExactAndLookupsStopAtTheMostDerivedClass)
{
    TrackablePropertyTable table;
    buildTrackablePropertyTable(table);
    // Building twice into one table must replace the entries and not add to them, so the size
    // stays at 34.
    const TrackablePropertyTable again = [] {
        TrackablePropertyTable t;
        buildTrackablePropertyTable(t);
        buildTrackablePropertyTable(t);
        return t;
    }();
    EXPECT_EQ(table.size(), 34);
    EXPECT_EQ(again.size(), 34);

    const TrackablePropertyList *link = trackablePropertiesOf(table, QStringLiteral("Hueloom::Link"));
    ASSERT_NE(link, nullptr);
    // A miss is reported by an entry with an empty name. The class has a list of its own, and
    // "name" is not looked for in the list of a base class.
    EXPECT_TRUE(findTrackableProperty(*link, QStringLiteral("name")).name.isEmpty());

    const TrackablePropertyList *resource
        = trackablePropertiesOf(table, QStringLiteral("Hueloom::Brookhold::Resource"));
    ASSERT_NE(resource, nullptr);
    // The entry is found, but marked as track-only, which sets it apart from a property that is
    // simply in the list.
    EXPECT_EQ(findTrackableProperty(*resource, QStringLiteral("assetPtr")).trackOnly, 1);
    QStringList names;
    for (const TrackableProperty &entry : *resource)
        names << entry.name;
    // Compared as a whole list, so an added, missing or reordered entry fails as well.
    EXPECT_EQ(names, QStringList({"name", "identifier", "stringIdentifier", "assetPtr"}));

    const TrackablePropertyList *partGroup = trackablePropertiesOf(table, QStringLiteral("Hueloom::Solum::PartGroup"));
    ASSERT_NE(partGroup, nullptr);
    EXPECT_EQ(partGroup->size(), 7);
    EXPECT_EQ(partGroup->last().label, QStringLiteral("Collapsed Change"));
    const TrackablePropertyList *sheetList = trackablePropertiesOf(table, QStringLiteral("Hueloom::Canvas::SheetItem"));
    EXPECT_EQ(findTrackableProperty(*sheetList, QStringLiteral("size")).label, QStringLiteral("Set Size"));
    // A class without a list gives null, which differs from a class whose list lacks the property.
    // Callers have to check for it before searching.
    EXPECT_EQ(trackablePropertiesOf(table, QStringLiteral("Hueloom::Canvas::BaseItem")), nullptr);
}

// ---- selection, merging and interactive changes

TEST_F(UndoFixture, ConsecutiveSelectionsMergeUntilAnotherStepComesBetween)
{
    const ObjectPointer<ImageItem> a = addImage(document.data(), sheet.data());
    const ObjectPointer<ImageItem> b = addImage(document.data(), sheet.data());
    undoStack().clear();
    QSignalSpy selected(stack.get(), &UndoStack::select);
    const QVariantList none;
    const QVariantList onlyA{QVariant::fromValue<QObject *>(a.data())};
    const QVariantList onlyB{QVariant::fromValue<QObject *>(b.data())};

    stack->selectionChanged(none, onlyA);
    // Continues from where the last selection ended, so the two steps become one that leads from
    // nothing to b.
    stack->selectionChanged(onlyA, onlyB);
    stack->selectionChanged(onlyB, onlyB); // the same selection: nothing
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Item Selection"));
    stack->undo();
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_TRUE(selected.last().at(0).toList().isEmpty()) << "undo goes back to before the first of them";

    stack->redo();
    a->setName(QStringLiteral("A"));
    // The rename now lies on top of the stack. Merging happens with the topmost command only, so
    // this selection is a third step.
    stack->selectionChanged(onlyB, onlyA);
    EXPECT_EQ(undoStack().count(), 3);
}

// The viewer records a selection it already shows: recording it must not
// hand it back (every selection listener would run twice per click), while
// undo and redo, also of a recorded macro, still do.
TEST_F(UndoFixture, ARecordedSelectionIsHandedBackOnlyByUndoAndRedo)
{
    const ObjectPointer<ImageItem> a = addImage(document.data(), sheet.data());
    undoStack().clear();
    QSignalSpy selected(stack.get(), &UndoStack::select);
    const QVariantList none;
    const QVariantList onlyA{QVariant::fromValue<QObject *>(a.data())};

    // QUndoStack::push() calls redo() on the new command at once. The command must therefore stay
    // silent on that first call and send the selection only on later ones.
    stack->selectionChanged(none, onlyA);
    EXPECT_EQ(selected.count(), 0) << "the record handed the selection back";
    stack->undo();
    ASSERT_EQ(selected.count(), 1);
    // takeLast() also empties the spy, so that each count below starts again from zero.
    EXPECT_TRUE(selected.takeLast().at(0).toList().isEmpty());
    stack->redo();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.takeLast().at(0).toList(), onlyA);

    undoStack().clear();
    stack->beginMacro(QStringLiteral("Item Deletion"));
    // Inside a macro the command becomes a child of the macro's command, and a later undo or redo
    // reaches it through that parent.
    stack->selectionChanged(onlyA, none);
    stack->endMacro();
    EXPECT_EQ(selected.count(), 0) << "the record in a macro handed the selection back";
    stack->undo();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.takeLast().at(0).toList(), onlyA);
    stack->redo();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_TRUE(selected.takeLast().at(0).toList().isEmpty());
}

TEST_F(UndoFixture, InteractiveChangesMergeIntoOneStepAndSeveralObjectsIntoACompoundChange)
{
    const ObjectPointer<ImageItem> a = addImage(document.data(), sheet.data());
    const ObjectPointer<ImageItem> b = addImage(document.data(), sheet.data());
    undoStack().clear();
    const QByteArray before = json();

    // One object dragged: every move of the drag is one step.
    stack->startInteractiveChange(a->localTransform());
    // Each position is a change of its own: 1, 2, 3, 4, 5. Between start and stop they merge into
    // one step that remembers the position before the first and after the last.
    for (int x = 1; x <= 5; ++x)
        a->localTransform()->setPosition(QVector2D(x, 0));
    stack->stopInteractiveChange(a->localTransform());
    stack->stopInteractiveChange(a->localTransform()); // a second stop is swallowed
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Position Change"));

    // Two objects at once: one compound step restoring both.
    const QList<QObject *> both{a->localTransform(), b->localTransform()};
    stack->startInteractiveChangeForMultipleObjects(both);
    a->localTransform()->setPosition(QVector2D(9, 9));
    b->localTransform()->setPosition(QVector2D(7, 7));
    // The first object changes again after the second one did. The step must still hold one change
    // for each object, from its first old value to its last new one.
    a->localTransform()->setPosition(QVector2D(10, 10));
    stack->stopInteractiveChangeForMultipleObjects(both);
    ASSERT_EQ(undoStack().count(), 2);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Compound Change"));

    stack->undo();
    // Back to the end of the first drag and not to (9, 9), which was only a stage within the
    // second one.
    EXPECT_EQ(a->localTransform()->position(), QVector2D(5, 0));
    EXPECT_EQ(b->localTransform()->position(), QVector2D(0, 0));
    stack->undo();
    EXPECT_EQ(json(), before);
    // Brings both steps back before the next changes. A push after an undo would discard the
    // undone steps, and the count below would not be 4.
    stack->redo();
    stack->redo();
    EXPECT_EQ(a->localTransform()->position(), QVector2D(10, 10));
    EXPECT_EQ(b->localTransform()->position(), QVector2D(7, 7));

    // Outside a gesture the same property gives separate steps.
    a->localTransform()->setPosition(QVector2D(1, 1));
    a->localTransform()->setPosition(QVector2D(2, 2));
    EXPECT_EQ(undoStack().count(), 4);
}

// A gesture that changed nothing (a click on an item) is no step, nested or
// not; one that changed something stays one step, and the steps before an
// empty gesture are left as they were.
TEST_F(UndoFixture, AMacroThatRecordedNothingLeavesNoStep)
{
    const ObjectPointer<ImageItem> item = addImage(document.data(), sheet.data());
    struct Row
    {
        const char *name;
        bool nested;
        bool change;
    };
    const Row rows[] = {
        {"empty", false, false},
        {"empty inside another", true, false},
        {"a change", false, true},
        {"a change inside another", true, true},
    };
    // Carried on from row to row, so that each change sets a position the item does not have yet.
    // It ends at 2, which the last part of the test relies on.
    float x = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Starts each row with an empty stack, so that canUndo() tells about this row alone.
        undoStack().clear();
        stack->beginMacro(QStringLiteral("Position Change"));
        if (row.nested)
            stack->beginMacro(QStringLiteral("Inner"));
        stack->startInteractiveChange(item->localTransform());
        if (row.change)
            item->localTransform()->setPosition(QVector2D(++x, 0));
        stack->stopInteractiveChange(item->localTransform());
        if (row.nested)
            stack->endMacro();
        // The argument asks for a macro without any recorded change to be dropped. The macros that
        // end without it elsewhere do contain a step, or are ignored because tracking is blocked.
        stack->endMacro(true);
        EXPECT_EQ(undoStack().count(), row.change ? 1 : 0);
        EXPECT_EQ(stack->canUndo(), row.change);
        // An empty macro must not be left behind as an undone step either.
        EXPECT_FALSE(stack->canRedo());
    }

    undoStack().clear();
    item->localTransform()->setPosition(QVector2D(50, 0));
    ASSERT_EQ(undoStack().count(), 1);
    stack->beginMacro(QStringLiteral("Position Change"));
    stack->endMacro(true);
    EXPECT_EQ(undoStack().count(), 1);
    stack->undo();
    // The empty macro came after the move to 50, so a single undo has to reach the move itself.
    EXPECT_EQ(item->localTransform()->position(), QVector2D(x, 0));
    EXPECT_FALSE(stack->canUndo());
}

TEST_F(UndoFixture, SetPropertyPushesOneStepPerIdAndNothingForTheCurrentValue)
{
    const ObjectPointer<ImageItem> item = addImage(document.data(), sheet.data());
    undoStack().clear();
    stack->setProperty(item.data(), QStringLiteral("name"), item->name(), QStringLiteral("Rename"));
    EXPECT_EQ(undoStack().count(), 0);

    // Commands with the same id merge. The two values below share one, so the step leads from the
    // empty name straight to "two", and undo skips "one".
    const int id = stack->getNextCommandId();
    stack->setProperty(item.data(), QStringLiteral("name"), QStringLiteral("one"), QStringLiteral("Rename"), id);
    stack->setProperty(item.data(), QStringLiteral("name"), QStringLiteral("two"), QStringLiteral("Rename"), id);
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(item->name(), QStringLiteral("two"));
    EXPECT_EQ(stack->undoText(), QStringLiteral("Rename"));
    stack->undo();
    EXPECT_TRUE(item->name().isEmpty());
    // count() includes steps that have been undone, so it stays at 1 here.
    EXPECT_EQ(undoStack().count(), 1) << "undo records nothing of its own";

    // Returns the state it replaces, and that state is put back afterwards instead of a plain
    // false. This way a blocked section can lie inside another.
    const bool previous = stack->blockTracking(true);
    stack->setProperty(item.data(), QStringLiteral("name"), QStringLiteral("quiet"), QStringLiteral("Rename"));
    stack->beginMacro(QStringLiteral("ignored"));
    stack->endMacro();
    stack->blockTracking(previous);
    // Blocking stops the recording only; the value is still set.
    EXPECT_EQ(item->name(), QStringLiteral("quiet"));
    EXPECT_EQ(undoStack().count(), 1);
}

// Handle values are recorded by their identifier: a step is made only when
// the identifier changes, and undo and redo give back handles bound to the
// resources they name.
TEST_F(UndoFixture, HandleValuesUndoAndRedoToTheResourcesTheyName)
{
    const ObjectPointer<ImageItem> item = addImage(document.data(), sheet.data());
    const ResourceSP folder = addChild(projectFolder, QStringLiteral("pictures"), ResourceType_Directory);
    const ResourceSP first = addChild(folder, QStringLiteral("a.png"), ResourceType_Image);
    const ResourceSP second = addChild(folder, QStringLiteral("b.png"), ResourceType_Image);
    // This belongs to the item's state in the sheet's working variation. It is a separate object
    // from the item's own handle, which is why one assignment to the item can change both.
    Hueloom::Brookhold::Variant *source
        = qobject_cast<BaseItemState *>(sheet->workingVariation()->getStateFor(item.data()).data())->source();
    ASSERT_TRUE(source);
    undoStack().clear();

    // The state's source follows the item's and picks its first candidate.
    item->setBrookhold(ResourceHandle(folder));
    // Kept as a number instead of being compared with 1, because setting the folder may record a
    // step for the item and further ones for the source that follows it.
    const int sourceSteps = undoStack().count();
    ASSERT_GE(sourceSteps, 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Item Source Changed"));
    EXPECT_EQ(source->variant(false).resource().data(), first.data());
    item->setBrookhold(ResourceHandle(folder->absoluteStringId()));
    // The handle names a.png, which the source has already picked by itself, so the identifier
    // stays the same. The line before does this for the folder, given by its identifier instead of
    // by pointer.
    source->setVariant(ResourceHandle(first));
    EXPECT_EQ(undoStack().count(), sourceSteps) << "the same identifiers again are no change";

    source->setVariant(ResourceHandle(second));
    const int steps = undoStack().count();
    ASSERT_GT(steps, sourceSteps);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Variant Change"));

    stack->undo();
    EXPECT_EQ(source->variant(false).resource().data(), first.data());
    // Undoes everything however many steps there are, back to handles that name nothing.
    while (undoStack().canUndo())
        stack->undo();
    EXPECT_TRUE(item->brookhold().stringIdentifier().isEmpty());
    EXPECT_TRUE(source->brookhold().stringIdentifier().isEmpty());
    while (undoStack().canRedo())
        stack->redo();
    EXPECT_EQ(undoStack().count(), steps) << "undo and redo record nothing of their own";
    // Comparing the resources and not just the identifiers shows that the redone handles are bound
    // again.
    EXPECT_EQ(item->brookhold().resource().data(), folder.data());
    EXPECT_EQ(source->variant(false).resource().data(), second.data());
}

TEST_F(UndoFixture, RevertToCommandGoesBackToAKnownCommandAndIgnoresAnUnknownOne)
{
    const ObjectPointer<ImageItem> item = addImage(document.data(), sheet.data());
    undoStack().clear();
    item->setName(QStringLiteral("one"));
    // Marks the state after "one", as the last command at this point is that rename.
    const QVariant mark = stack->getLastCommand();
    item->setName(QStringLiteral("two"));
    item->setName(QStringLiteral("three"));

    const QUndoCommand *foreign = nullptr;
    QUndoCommand other;
    // A real command that was never pushed. It has the expected type but is not on the stack,
    // whereas the 42 below does not even hold a command.
    foreign = &other;
    stack->revertToCommand(QVariant::fromValue(foreign));
    stack->revertToCommand(QVariant(42));
    EXPECT_EQ(undoStack().index(), 3);
    EXPECT_EQ(item->name(), QStringLiteral("three"));

    stack->revertToCommand(mark);
    // The marked command itself stays done; only the two after it are undone.
    EXPECT_EQ(undoStack().index(), 1);
    EXPECT_EQ(item->name(), QStringLiteral("one"));
}

// ---- structural steps: do, undo and redo give back the document exactly

struct StepCase
{
    const char *what;
    const char *label;
    std::function<void()> step;
};

TEST_F(UndoFixture, EveryKindOfStepUndoesAndRedoesToTheSameDocumentText)
{
    const ObjectPointer<ImageItem> item = addImage(document.data(), sheet.data());
    const ObjectPointer<ImageItem> second = addImage(document.data(), sheet.data());
    item->setName(QStringLiteral("first"));
    second->setName(QStringLiteral("second"));
    // Inserted before the stack is cleared, so that removing it later is a step of its own with
    // something to restore.
    const VariationSP spring = addVariation(sheet, 1, QStringLiteral("Spring"));
    const ResourceSP palette = addPalette(projectFolder, QStringLiteral("Colors"), {Qt::red, Qt::blue});
    const SwatchSP red(qobject_cast<Swatch *>(palette->childResources().at(0)->finalAsset().data()));
    ASSERT_TRUE(red);
    undoStack().clear();

    // The rows build on each other, since each ends with its change redone. The reorder needs the
    // second item beside the first and so comes before the deletion, and the Summer variation goes
    // in at index 2 while Spring is still there.
    const QList<StepCase> cases = {
        {"rename", "Name Change", [&] { item->setName(QStringLiteral("renamed")); }},
        {"move", "Position Change", [&] { item->localTransform()->setPosition(QVector2D(3, 4)); }},
        {"reorder", "Object Move", [&] { item->insertToParent(sheet.data(), 1, false); }},
        {"insert", "Object Insertion", [&] { addImage(document.data(), sheet.data()); }},
        {"delete", "Object Deletion", [&] { second->removeFromParent(); }},
        {"colour", "Color Assignment Change",
         [&] { sheet->workingColors()->setObjectSwatch(item.data(), 0, red.data()); }},
        {"add variation", "Variation Insertion", [&] { addVariation(sheet, 2, QStringLiteral("Summer")); }},
        {"remove variation", "Variation Removal", [&] { sheet->removeVariation(spring); }},
    };
    for (const StepCase &test : cases) {
        const QByteArray before = json();
        const int count = undoStack().count();
        test.step();
        const QByteArray after = json();
        // Without a visible change in the text, the comparisons after undo and redo would hold for
        // a step that does nothing.
        ASSERT_NE(after, before) << test.what;
        ASSERT_GT(undoStack().count(), count) << test.what;
        QStringList texts; // one model change may record more than one step
        for (int i = count; i < undoStack().count(); ++i)
            texts << undoStack().command(i)->text();
        EXPECT_TRUE(texts.contains(QString::fromLatin1(test.label)))
            << test.what << ": " << texts.join(", ").toStdString();
        // Counted from the stack, so that undo and redo go back and forth over exactly the steps
        // this row has recorded.
        const int steps = undoStack().count() - count;
        for (int i = 0; i < steps; ++i)
            stack->undo();
        EXPECT_EQ(json(), before) << test.what << ": undo";
        for (int i = 0; i < steps; ++i)
            stack->redo();
        EXPECT_EQ(json(), after) << test.what << ": redo";
    }
}

TEST_F(UndoFixture, UndoingADeletionBringsBackTheItemsStatesInEveryVariation)
{
    const ObjectPointer<ImageItem> item = addImage(document.data(), sheet.data());
    const VariationSP spring = addVariation(sheet, 1, QStringLiteral("Spring"));
    const VariationSP summer = addVariation(sheet, 2, QStringLiteral("Summer"));
    spring->addObject(item.data());
    summer->addObject(item.data());
    ASSERT_TRUE(spring->getStateFor(item.data()));
    ASSERT_TRUE(summer->getStateFor(item.data()));
    // Gives one state a value of its own. A state that was merely created anew by the undo would
    // not have this size.
    spring->getStateFor<RenderedItemState>(item.data(), false)->setSize(QSizeF(40, 30));
    undoStack().clear();
    const QByteArray before = json();

    item->removeFromParent();
    EXPECT_FALSE(spring->getStateFor(item.data()));
    // The deletion may consist of several steps, as it also takes the item out of the variations.
    // The local pointer keeps the item alive meanwhile.
    while (stack->canUndo())
        stack->undo();
    EXPECT_EQ(item->parentObject().data(), sheet.data());
    const ObjectPointer<RenderedItemState> restored = spring->getStateFor<RenderedItemState>(item.data(), false);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->size(), QSizeF(40, 30));
    EXPECT_TRUE(summer->getStateFor(item.data()));
    EXPECT_EQ(json(), before);
}

// ---- registration

TEST_F(UndoFixture, TrackingEndsWithTheLastRegistrationForTheObjectAndWhatItHolds)
{
    // A tracker apart from the one in the stack, sharing only its property table, so that its
    // commands can be counted directly.
    ChangeTracker tracker(&stack->trackablePropertyTable());
    const ObjectPointer<ImageItem> item(new ImageItem(document.data()));
    Transform *transform = item->localTransform();
    int commands = 0;
    QObject::connect(&tracker, &ChangeTracker::commandGenerated, [&] {
        // Taking the pending command hands over its ownership. It is not pushed on a stack here,
        // so it has to be deleted.
        delete tracker.takePendingCommand();
        ++commands;
    });

    tracker.registerObject(item.data(), nullptr);
    // Registrations are counted: two of them need two calls to unregister.
    tracker.registerObject(item.data(), nullptr);
    ASSERT_TRUE(tracker.isTracked(transform)); // reached through the item's value
    tracker.unregisterObject(item.data(), nullptr);
    item->setName(QStringLiteral("still watched"));
    transform->setPosition(QVector2D(1, 2));
    // One command for the name and one for the position. The first unregister call has released
    // neither the item nor its transform.
    EXPECT_EQ(commands, 2);

    tracker.unregisterObject(item.data(), nullptr);
    EXPECT_FALSE(tracker.isTracked(item.data()));
    // The transform was never registered by itself. It was tracked through the item and is let go
    // with it.
    EXPECT_FALSE(tracker.isTracked(transform));
    item->setName(QStringLiteral("let go"));
    transform->setPosition(QVector2D(3, 4));
    EXPECT_EQ(commands, 2);
}

// ---- tracker faults

TEST_F(UndoFixture, AChangeFromAnObjectTheTrackerDoesNotKnowIsLoggedNotThrown)
{
    ChangeTracker tracker(&stack->trackablePropertyTable());
    const ObjectPointer<ImageItem> stranger(new ImageItem(document.data()));
    // A broken registration: the signal reaches the tracker without a record.
    QObject::connect(stranger.data(), SIGNAL(objectChanged(QString)), &tracker, SLOT(onObjectChanged(QString)));
    EXPECT_NO_THROW(stranger->setName(QStringLiteral("x")));
    // The first stop ends the gesture and the second finds none, which the tracker answers with an
    // exception. The undo stack shields its callers from this, as its own second stop does
    // nothing.
    EXPECT_THROW(
        {
            tracker.registerObject(stranger.data(), nullptr);
            tracker.startInteractiveChange(stranger.data(), 1);
            tracker.stopInteractiveChange(stranger.data());
            tracker.stopInteractiveChange(stranger.data());
        },
        std::runtime_error);
    // The registration made inside the block above outlasts the exception, so it still has to be
    // taken back. That this works shows the tracker is in order after the throw.
    tracker.unregisterObject(stranger.data(), nullptr);
    EXPECT_FALSE(tracker.isTracked(stranger.data()));
}

TEST_F(UndoFixture, UndoingAMoveAlsoTakesBackTheRenameThatCameWithIt)
{
    const ObjectPointer<ImageItem> item = addImage(document.data(), sheet.data());
    item->setName(QStringLiteral("Photo"));
    // Creating the second sheet comes before the stack is cleared, so that the macro is the only
    // step counted.
    const SheetItemSP other = newSheet();
    undoStack().clear();

    // As the canvas moves an item to another sheet: one macro, and a name
    // made unique on the new sheet without a step of its own.
    stack->beginMacro(QStringLiteral("Move to sheet"));
    item->insertToParent(other.data(), -1, false);
    const bool previous = stack->blockTracking(true);
    // Set after the item has reached the new sheet and before the macro ends. As nothing is
    // recorded for it, the step that undoes the move has to carry the old and the new name itself.
    item->setName(QStringLiteral("Photo 2"));
    stack->blockTracking(previous);
    stack->endMacro();
    ASSERT_EQ(undoStack().count(), 1);
    stack->undo();
    EXPECT_EQ(item->parentObject().data(), sheet.data());
    EXPECT_EQ(item->name(), QStringLiteral("Photo"));
    stack->redo();
    EXPECT_EQ(item->parentObject().data(), other.data());
    // Redo has to give the name as well, although no rename is on the stack.
    EXPECT_EQ(item->name(), QStringLiteral("Photo 2"));
}

// ---- operations adapter

TEST(OperationsAdapter, ConstructMatrixRotatesAboutThePivot)
{
    // The arguments are position, angle in degrees, scale and pivot.
    const QMatrix4x4 m
        = OperationsAdapter::constructMatrix(QVector2D(100, 50), 90.0f, QVector3D(1, 1, 1), QVector2D(10, 0));
    // QMatrix4x4 takes its values row by row. The last column is position + pivot - rotated pivot:
    // turning (10, 0) by 90 degrees gives (0, 10), so it is (100 + 10 - 0, 50 + 0 - 10) = (110,
    // 40).
    const QMatrix4x4 expected(0, -1, 0, 110, //
                              1, 0, 0, 40, //
                              0, 0, 1, 0, //
                              0, 0, 0, 1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m(r, c), expected(r, c), 1e-5) << r << "," << c;
    // The pivot stays where it would be without the rotation, at position + pivot = (110, 50).
    EXPECT_NEAR((m * QVector4D(10, 0, 0, 1)).x(), 110.0f, 1e-5);
    EXPECT_NEAR((m * QVector4D(10, 0, 0, 1)).y(), 50.0f, 1e-5);
}

TEST_F(UndoFixture, OperationsAdapterGivesNeutralResultsForNullArguments)
{
    // Each query has an answer for null that a caller can use without a check of its own: false,
    // an empty list, 0, null, a zero vector or an invalid value.
    OperationsAdapter operations;
    EXPECT_FALSE(operations.isLeaf(nullptr));
    EXPECT_FALSE(operations.isGroup(nullptr));
    EXPECT_TRUE(operations.getAllItems(nullptr).isEmpty());
    EXPECT_EQ(operations.countAllItems(nullptr), 0);
    EXPECT_EQ(operations.findRoot(nullptr), nullptr);
    EXPECT_EQ(operations.transformVectorToWorld(nullptr, QVector4D(1, 2, 3, 1)), QVector4D());
    EXPECT_FALSE(operations.addBrookholdVariant(nullptr).isValid());

    const ObjectPointer<ImageItem> item = addImage(document.data(), sheet.data());
    EXPECT_TRUE(operations.isLeaf(item.data()));
    EXPECT_TRUE(operations.isGroup(sheet.data()));
    // The root of an item is the topmost parent, here the sheet the item was added to.
    EXPECT_EQ(operations.findRoot(item.data()), sheet.data());
    EXPECT_EQ(operations.countAllItems(sheet.data()), Hueloom::Canvas::Operations::countAllItems(*sheet));
    item->localTransform()->setPosition(QVector2D(5, 7));
    // The fourth component is 1, so the vector is a point and the translation applies to it. The
    // item's origin therefore lands at the position set above.
    const QVector4D world = operations.transformVectorToWorld(item.data(), QVector4D(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(world.x(), 5.0f);
    EXPECT_FLOAT_EQ(world.y(), 7.0f);
    QObject stranger;
    operations.moveNextTo({&stranger, item.data()}, nullptr, 0, Qt::AscendingOrder); // the stranger is dropped
}

} // namespace UndoTest
