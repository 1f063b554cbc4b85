// The canvas selection, item operations and alignment scripts over a real
// canvas project with its undo stack, driven from a small viewer stand-in
// that handles the arrow keys the way the canvas viewer does.
#include "CanvasViewerTestSupport.h"

#include "model/canvas/items/obimageitem.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/oblinkedsheets.h"
#include "model/canvas/oblivematerial.h"
#include "model/canvas/obtransform.h"
#include "model/slx/Part.h"
#include "ui/canvas/UndoStack.h"
#include "ui/quick/CanvasHelper.h"

#include <QUndoStack>

#include <cmath>

namespace {

using namespace CanvasTest;
using Hueloom::Canvas::UI::UndoStack;

// Runs the selection, alignment and item scripts on real canvas items and compares the items'
// boxes, the selection and the undo stack before and after. A test adds its items, starts the
// viewer, which creates the undo stack and loads the scene, and then calls the scene's functions
// by name. Those functions pass the items manager's selection on to the scripts. The scripts
// change item states and selection, and the undo stack records this as named steps. Step counts
// are compared with a count taken just before the command, not with zero.
const QByteArray kImports = "import Hueloom.Canvas.Managers 2.0\nimport Hueloom.Canvas.Scripts 2.0\n";

// The viewer's part of the canvas window that the scripts reach: its undo
// stack, current sheet, items manager and primary selected item.
const QByteArray kViewer = R"(
Item {
    id: canvasViewer
    objectName: "viewer"
    anchors.fill: parent
    focus: true
    property var undoStack: null
    property var currentSheet: null
    property var itemsManager: null
    property var selectedItem: null
    property int handlerCalls: 0
    property int zoomToFitCalls: 0
    property var nudgedItems: []
    function zoomToFit() { ++zoomToFitCalls }
    Component.onCompleted: {
        itemsManager = new ItemsManager.ItemsManager(null, canvasViewer, null, null)
        itemsManager.addSelectionChangedHandler(function (items, entries) {
            ++handlerCalls
            selectedItem = items.length > 0 ? items[0] : null
        })
    }
    function selection() { return itemsManager.selectedItems }
    function entryCount() { return itemsManager.selectedItemsExtended.length }
    function select(items) { itemsManager.setSelection(items) }
    function selectExtended(item, subItem) {
        itemsManager.setSelectionExtended([{ item: item, subItem: subItem }, { item: item, subItem: null }])
    }
    function deselectChildrenOf(item) { itemsManager.deselectChildrenOf(item, null) }
    function alignItems(axis, label) { AlignDistribute.align(itemsManager.selectedItems, axis, label) }
    function distributeItems(axis, dimension, label) {
        AlignDistribute.distribute(itemsManager.selectedItems, axis, dimension, label)
    }
    function rowOf() { AlignDistribute.toRow(itemsManager.selectedItems) }
    function contactSheet(items) { AlignDistribute.toContactSheet(items) }
    function grid(n) { var g = AlignDistribute.contactSheetGrid(n); return [g.columns, g.rows] }
    function removeSelected() { itemsManager.removeSelectedItems() }
    function selectAll() { ItemsOperations.selectAllOnCurrentSheet(canvasViewer) }
    function selectMatching() { ItemsOperations.selectItemsOfMatchingType(canvasViewer) }
    function crop() { ItemsOperations.cropSheetToSelectedItem(canvasViewer) }
    function toFront(item) { ItemsOperations.moveToFront(canvasViewer, item) }
    // As the part menu does: the whole tree below each selected object.
    function removeFrom(which, item, part) {
        ItemsOperations[which]({ undoStack: undoStack }, [{ item: item, subItem: part }], ItemsOperations.AFFECT_TREE)
    }
    function arrow(key) {
        switch (key) {
        case Qt.Key_Left: return Qt.vector2d(-1, 0)
        case Qt.Key_Right: return Qt.vector2d(1, 0)
        case Qt.Key_Up: return Qt.vector2d(0, -1)
        case Qt.Key_Down: return Qt.vector2d(0, 1)
        }
        return null
    }
    Keys.onPressed: {
        var vector = arrow(event.key)
        if (!vector || itemsManager.selectedItems.length === 0)
            return
        if (!event.isAutoRepeat) {
            nudgedItems = itemsManager.selectedItems.slice()
            undoStack.startInteractiveChangeForMultipleObjects(nudgedItems)
        }
        ItemsOperations.nudge(itemsManager.selectedItems, vector, event.modifiers & Qt.ShiftModifier)
        event.accepted = true
    }
    Keys.onReleased: {
        if (arrow(event.key) && !event.isAutoRepeat && nudgedItems.length > 0) {
            undoStack.stopInteractiveChangeForMultipleObjects(nudgedItems)
            nudgedItems = []
        }
    }
}
)";

// Works on a sheet of 1000 by 600, a size on which the contact sheet's cells and the undone crop
// depend. It adds locked and hidden items to what the base offers, and calls into the scene.
class CanvasSelectionScripts : public CanvasViewerTest::CanvasItemsFixture
{
protected:
    CanvasSelectionScripts()
        : CanvasItemsFixture(QSizeF(1000, 600))
    {
    }

    // Hides the base's function of the same name and calls it by its qualified name. Locked and
    // hidden items are those that the alignment commands must leave alone.
    Hueloom::Canvas::ImageItem *addItem(const QString &name, QRectF box, bool locked = false, bool hidden = false)
    {
        Hueloom::Canvas::ImageItem *item = CanvasItemsFixture::addItem(name, box);
        item->setLocked(locked);
        item->setHidden(hidden);
        return item;
    }
    // Looks the state up on each call, so the box is right after a command and after an undo.
    QRectF box(BaseItem *item) const { return state(item)->worldBoundingBox(); }

    // The undo stack starts after the fixture's items, as a project opens.
    QObject *startViewer()
    {
        // The project's present content is the starting point, so items added before this are not
        // undo steps. The stack has to exist before the scene gets a pointer to it.
        stack = std::make_unique<UndoStack>(project);
        stack->registerProject();
        window = load(kViewer, 600, 400, kImports);
        // Null tells the test that loading failed, and the tests assert on it before they call
        // anything.
        if (!window)
            return nullptr;
        QObject *viewer = child<QObject>(window, "viewer");
        // The scene declares both properties as null, so they are filled in once it is loaded and
        // before a script runs.
        viewer->setProperty("undoStack", QVariant::fromValue<QObject *>(stack.get()));
        viewer->setProperty("currentSheet", QVariant::fromValue<QObject *>(sheet.data()));
        return viewer;
    }
    // Passes on the leading valid arguments, up to three, because invokeMethod needs exactly as
    // many as the QML function declares.
    static QVariant call(QObject *viewer, const char *method, QVariant a = {}, QVariant b = {}, QVariant c = {})
    {
        QVariant result;
        const QVariant args[] = {a, b, c};
        int count = 0;
        // Counting stops at the first invalid variant, so an argument after a gap would be
        // dropped. A variant that holds a null QObject pointer is still valid and arrives in QML
        // as null, which removeFrom uses for an item without a part.
        while (count < 3 && args[count].isValid())
            ++count;
        const bool ok
            = count == 0 ? QMetaObject::invokeMethod(viewer, method, Q_RETURN_ARG(QVariant, result))
              : count == 1
                  ? QMetaObject::invokeMethod(viewer, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a))
              : count == 2 ? QMetaObject::invokeMethod(viewer, method, Q_RETURN_ARG(QVariant, result),
                                                       Q_ARG(QVariant, a), Q_ARG(QVariant, b))
                           : QMetaObject::invokeMethod(viewer, method, Q_RETURN_ARG(QVariant, result),
                                                       Q_ARG(QVariant, a), Q_ARG(QVariant, b), Q_ARG(QVariant, c));
        EXPECT_TRUE(ok) << method;
        return result;
    }
    // Keeps the order of the selection, so the comparisons check order as well as content. Each
    // entry has to be a Hueloom::Object, since its name is read straight from the cast.
    static QStringList names(const QVariant &selection)
    {
        QStringList result;
        for (const QVariant &each : selection.toList())
            result.append(qobject_cast<Hueloom::Object *>(each.value<QObject *>())->name());
        return result;
    }
    QStringList selectedNames(QObject *viewer) { return names(call(viewer, "selection")); }
};

TEST_F(CanvasSelectionScripts, AlignmentMovesOnlyEditableItemsInOneNamedStep)
{
    BaseItem *a = addItem("A", QRectF(0, 0, 100, 50));
    BaseItem *b = addItem("B", QRectF(300, 200, 50, 100));
    BaseItem *locked = addItem("Locked", QRectF(700, 500, 10, 10), true);
    BaseItem *hidden = addItem("Hidden", QRectF(800, 0, 10, 10), false, true);
    QObject *viewer = startViewer();
    ASSERT_TRUE(viewer);
    // The two items that may not move are selected too. If they counted, the common box would
    // reach to x 810 and y 510 and the centres below would differ.
    call(viewer, "select", list({a, b, locked, hidden}));

    // Common box of A and B: x 0..350, y 0..300; its centre (175, 150).
    const int before = stack->stack().count();
    // The axis is that of the line the items are centred on, so "y" changes x. A is 100 wide and
    // goes to 175 - 50 = 125, B is 50 wide and goes to 175 - 25 = 150.
    call(viewer, "alignItems", "y", "Align Horizontal");
    EXPECT_EQ(stack->stack().count(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Align Horizontal"));
    EXPECT_EQ(box(a), QRectF(125, 0, 100, 50));
    EXPECT_EQ(box(b), QRectF(150, 200, 50, 100));
    EXPECT_EQ(box(locked), QRectF(700, 500, 10, 10));
    EXPECT_EQ(box(hidden), QRectF(800, 0, 10, 10));
    // The command leaves just the items it moved selected.
    EXPECT_EQ(selectedNames(viewer), (QStringList{"A", "B"}));

    // One undo brings back both items, which also gives the next alignment its original positions.
    stack->undo();
    EXPECT_EQ(box(a), QRectF(0, 0, 100, 50));
    EXPECT_EQ(box(b), QRectF(300, 200, 50, 100));

    // Now y changes, around the centre 150: A is 50 high and goes to 150 - 25 = 125, B is 100 high
    // and goes to 150 - 50 = 100.
    call(viewer, "alignItems", "x", "Align Vertical");
    EXPECT_EQ(stack->undoText(), QStringLiteral("Align Vertical"));
    EXPECT_EQ(box(a), QRectF(0, 125, 100, 50));
    EXPECT_EQ(box(b), QRectF(300, 100, 50, 100));
}

TEST_F(CanvasSelectionScripts, DistributionSharesTheGapAndNeedsTwoEditableItems)
{
    // Out of order on purpose: the items are sorted by their left edges.
    BaseItem *right = addItem("Right", QRectF(400, 10, 100, 10));
    BaseItem *left = addItem("Left", QRectF(0, 20, 100, 10));
    BaseItem *middle = addItem("Middle", QRectF(120, 30, 50, 10));
    QObject *viewer = startViewer();
    ASSERT_TRUE(viewer);
    call(viewer, "select", list({right, left, middle}));
    // The gap is (500 - 250) / 2, as three items have two gaps. The middle one then starts at 0 +
    // 100 + 125 = 225, and the outer two stay where they are.
    call(viewer, "distributeItems", "x", "width", "Distribute Horizontal");
    EXPECT_EQ(stack->undoText(), QStringLiteral("Distribute Horizontal"));
    // Box 0..500, extents 250: a gap of 125; y untouched.
    EXPECT_EQ(box(left), QRectF(0, 20, 100, 10));
    EXPECT_EQ(box(middle), QRectF(225, 30, 50, 10));
    EXPECT_EQ(box(right), QRectF(400, 10, 100, 10));

    // Wider than their box together: a negative gap, evenly overlapping.
    BaseItem *wide = addItem("Wide", QRectF(0, 100, 300, 10));
    BaseItem *wide2 = addItem("Wide2", QRectF(100, 120, 300, 10));
    BaseItem *wide3 = addItem("Wide3", QRectF(50, 140, 300, 10));
    call(viewer, "select", list({wide, wide2, wide3}));
    // The gap is (400 - 900) / 2. Each left edge is the last one plus 300 - 250, which gives 0, 50
    // and 100. The items already lie like this, so a gap cut off at zero would show as a move.
    call(viewer, "distributeItems", "x", "width", "Distribute Horizontal");
    // Box 0..400, extents 900: gap -250.
    EXPECT_EQ(box(wide).x(), 0);
    EXPECT_EQ(box(wide3).x(), 50);
    EXPECT_EQ(box(wide2).x(), 100);

    // One editable item among locked and hidden ones: nothing moves, no
    // step, no NaN.
    BaseItem *locked = addItem("Locked", QRectF(600, 0, 10, 10), true);
    BaseItem *hidden = addItem("Hidden", QRectF(900, 0, 10, 10), false, true);
    const int before = stack->stack().count();
    // One editable item, no item, and a locked one alone. With a single item the number of gaps is
    // zero, and dividing by it would give the NaN checked below.
    for (const QVariant &selection : {list({middle, locked, hidden}), list({}), list({locked})}) {
        call(viewer, "select", selection);
        call(viewer, "distributeItems", "y", "height", "Distribute Vertical");
        EXPECT_EQ(stack->stack().count(), before);
    }
    EXPECT_EQ(box(middle), QRectF(225, 30, 50, 10));
    EXPECT_FALSE(std::isnan(state(middle)->worldTransform()->position().x()));
}

TEST_F(CanvasSelectionScripts, ARowIsOneStepOfDistributionAndAlignment)
{
    BaseItem *a = addItem("A", QRectF(0, 0, 100, 100));
    BaseItem *b = addItem("B", QRectF(50, 300, 100, 20));
    BaseItem *c = addItem("C", QRectF(400, 100, 100, 60));
    QObject *viewer = startViewer();
    ASSERT_TRUE(viewer);
    call(viewer, "select", list({a, b, c}));
    const int before = stack->stack().count();
    // The centre line is at y 160, so A with height 100 goes to 110, B with height 20 to 150 and C
    // with height 60 to 130. Along x, B starts at 0 + 100 + 100 = 200.
    call(viewer, "rowOf");
    // Distribution and alignment are two moves of the same items but must be recorded together.
    EXPECT_EQ(stack->stack().count(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("To Row"));
    // Gap (500 - 300) / 2 = 100; centres at y 160, the centre of 0..320.
    EXPECT_EQ(box(a), QRectF(0, 110, 100, 100));
    EXPECT_EQ(box(b), QRectF(200, 150, 100, 20));
    EXPECT_EQ(box(c), QRectF(400, 130, 100, 60));
    // B had changed in both x and y, so a single undo has to bring back both.
    stack->undo();
    EXPECT_EQ(box(b), QRectF(50, 300, 100, 20));
}

TEST_F(CanvasSelectionScripts, ContactSheetFillsColumnByColumn)
{
    // Five items on a 1000 x 600 sheet: cells of 500 x 200 in two columns
    // of three rows; a locked item stays where it is.
    for (int i = 0; i < 5; ++i)
        addItem(QStringLiteral("Item %1").arg(i), QRectF(10 * i, 10 * i, 100, 50 + 50 * (i % 2)));
    BaseItem *locked = addItem("Locked", QRectF(3, 4, 10, 10), true);
    // The first item is turned, so the command has to reset the rotation. A turned item would have
    // a larger bounding box than the upright one expected below.
    state(items[0].data())->localTransform()->setRotation(30);
    QObject *viewer = startViewer();
    ASSERT_TRUE(viewer);
    const struct
    {
        // The rows fit a column count of the square root of n rounded to the nearest whole number,
        // and a row count of n divided by that and rounded up. For 7 the root is about 2.65, so 3
        // columns, and 7 / 3 gives 3 rows.
        int n, columns, rows;
    } grids[] = {{1, 1, 1}, {2, 1, 2}, {3, 2, 2}, {4, 2, 2}, {5, 2, 3}, {7, 3, 3}, {10, 3, 4}};
    for (const auto &grid : grids)
        EXPECT_EQ(call(viewer, "grid", grid.n).toList(), (QVariantList{grid.columns, grid.rows})) << grid.n;

    // Nothing is selected, and the list passed is empty. The command then takes the sheet's
    // editable items by itself.
    call(viewer, "contactSheet", QVariantList());
    EXPECT_EQ(stack->undoText(), QStringLiteral("To Contact Sheet"));
    // 100 x 50 fills 400 x 200, 100 x 100 fills 200 x 200, centred in their cells.
    const QRectF expected[] = {QRectF(50, 0, 400, 200), QRectF(150, 200, 200, 200), QRectF(50, 400, 400, 200),
                               QRectF(650, 0, 200, 200), QRectF(550, 200, 400, 200)};
    // Items 0 to 2 fill the first column from top to bottom and item 3 starts the second at x 500.
    // It is scaled to 200 by 200 and centred in a cell 500 wide, so its left edge is 500 + 150 =
    // 650.
    for (int i = 0; i < 5; ++i) {
        const QRectF got = box(items[i].data());
        EXPECT_NEAR(got.x(), expected[i].x(), 1e-3) << i;
        EXPECT_NEAR(got.y(), expected[i].y(), 1e-3) << i;
        EXPECT_NEAR(got.width(), expected[i].width(), 1e-3) << i;
        EXPECT_NEAR(got.height(), expected[i].height(), 1e-3) << i;
    }
    EXPECT_NEAR(state(items[0].data())->localTransform()->rotation(), 0, 1e-6);
    EXPECT_EQ(box(locked), QRectF(3, 4, 10, 10));
    // The five items that were laid out end up selected, and the locked one does not.
    EXPECT_EQ(selectedNames(viewer).size(), 5);
}

TEST_F(CanvasSelectionScripts, ShiftArrowNudgesByTenAndAKeyPressIsOneStep)
{
    BaseItem *a = addItem("A", QRectF(100, 100, 10, 10));
    BaseItem *locked = addItem("Locked", QRectF(200, 200, 10, 10), true);
    QObject *viewer = startViewer();
    ASSERT_TRUE(viewer);
    // The locked item is in the selection that the arrow keys pass to the script, so the script
    // has to leave it out.
    call(viewer, "select", list({a, locked}));
    // Key events reach the viewer through the active focus, which an item gets only in an active
    // window.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    const int before = stack->stack().count();
    // A click is a press and a release. The press opens the change on the undo stack and moves the
    // item, and the release closes it as one step.
    QTest::keyClick(window, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(box(a).topLeft(), QPointF(110, 100));
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_EQ(box(a).topLeft(), QPointF(110, 101));
    QTest::keyClick(window, Qt::Key_Up, Qt::ShiftModifier);
    // Shift makes the step ten: 101 - 10 = 91. The plain Down before it moved by one.
    EXPECT_EQ(box(a).topLeft(), QPointF(110, 91));
    EXPECT_EQ(box(locked).topLeft(), QPointF(200, 200));
    EXPECT_EQ(stack->stack().count(), before + 3);

    // Held down: the repeats merge into the press's step.
    QTest::keyPress(window, Qt::Key_Left);
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as an auto-repeat. The viewer's handler then moves the
        // items without opening another change.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(window, &repeat);
    }
    QTest::keyRelease(window, Qt::Key_Left);
    // One press and three repeats move by one each: 110 - 4 = 106.
    EXPECT_EQ(box(a).topLeft(), QPointF(106, 91));
    EXPECT_EQ(stack->stack().count(), before + 4);
    // A single undo takes back all four moves, to the position before the key went down.
    stack->undo();
    EXPECT_EQ(box(a).topLeft(), QPointF(110, 91));
    screenshot(window, QStringLiteral("canvas-selection-nudge"));
}

TEST_F(CanvasSelectionScripts, DeletionKeepsLockedItemsAndTheSheetSelected)
{
    BaseItem *locked = addItem("Locked", QRectF(0, 0, 10, 10), true);
    BaseItem *free = addItem("Free", QRectF(20, 0, 10, 10));
    QObject *viewer = startViewer();
    ASSERT_TRUE(viewer);
    // The sheet is selected with the items, and neither it nor the locked item may be deleted.
    call(viewer, "select", list({locked, free, sheet.data()}));
    const QString sheetName = sheet->name();
    call(viewer, "removeSelected");
    EXPECT_EQ(stack->undoText(), QStringLiteral("Item Deletion"));
    EXPECT_EQ(sheet->childObjects().size(), 1);
    // What was not deleted stays selected, in the order in which it was selected.
    EXPECT_EQ(selectedNames(viewer), (QStringList{"Locked", sheetName}));
    stack->undo();
    EXPECT_EQ(sheet->childObjects().size(), 2);
    // The pointer is the one from before the deletion, so undo has put the same object back and
    // not a copy.
    EXPECT_TRUE(free->parentObject());
}

TEST_F(CanvasSelectionScripts, SelectionEntriesAndSelectCommands)
{
    BaseItem *image = addItem("Image", QRectF(0, 0, 10, 10));
    BaseItem *other = addItem("Other", QRectF(20, 0, 10, 10));
    QObject *viewer = startViewer();
    ASSERT_TRUE(viewer);

    // A sub-item equal to the item is no sub-item; the items come once.
    call(viewer, "selectExtended", QVariant::fromValue<QObject *>(image), QVariant::fromValue<QObject *>(image));
    EXPECT_EQ(selectedNames(viewer), QStringList{"Image"});
    EXPECT_EQ(call(viewer, "entryCount").toInt(), 2);

    // Nothing below the sheet stays selected, the sheet itself does.
    call(viewer, "select", list({sheet.data(), image, other}));
    // The handler count shows how often a change is announced. Dropping two items at once is one
    // call, and the second request changes nothing and so makes none.
    const int calls = viewer->property("handlerCalls").toInt();
    call(viewer, "deselectChildrenOf", QVariant::fromValue<QObject *>(sheet.data()));
    EXPECT_EQ(selectedNames(viewer), QStringList{sheet->name()});
    EXPECT_EQ(viewer->property("handlerCalls").toInt(), calls + 1);
    call(viewer, "deselectChildrenOf", QVariant::fromValue<QObject *>(sheet.data()));
    EXPECT_EQ(viewer->property("handlerCalls").toInt(), calls + 1);

    // Takes the items on the sheet but not the sheet itself, which was selected until now.
    // Changing the selection this way is an undo step.
    call(viewer, "selectAll");
    EXPECT_EQ(stack->undoText(), QStringLiteral("Select All"));
    EXPECT_EQ(selectedNames(viewer), (QStringList{"Image", "Other"}));
    call(viewer, "select", list({sheet.data()}));
    // With the sheet as the selected object no item matches, and the selection ends up empty.
    call(viewer, "selectMatching");
    EXPECT_EQ(selectedNames(viewer), QStringList());
    call(viewer, "select", list({other}));
    call(viewer, "selectMatching");
    EXPECT_EQ(stack->undoText(), QStringLiteral("Select Items of Matching Type"));
    // The result is in the sheet's order. Image comes first although Other was the item selected.
    EXPECT_EQ(selectedNames(viewer), (QStringList{"Image", "Other"}));

    call(viewer, "toFront", QVariant::fromValue<QObject *>(image));
    EXPECT_EQ(stack->undoText(), QStringLiteral("Move To Front"));
    EXPECT_GT(image->localTransform()->zIndex(), other->localTransform()->zIndex());
}

TEST_F(CanvasSelectionScripts, CroppingTheSheetToAnItemMovesEverythingByItsCorner)
{
    BaseItem *target = addItem("Target", QRectF(200, 100, 300, 150));
    BaseItem *other = addItem("Other", QRectF(250, 120, 10, 10));
    QObject *viewer = startViewer();
    ASSERT_TRUE(viewer);
    call(viewer, "select", list({target}));
    // The item's corner (200, 100) becomes the sheet's origin. Everything moves by it, so Other
    // goes from (250, 120) to (50, 20).
    call(viewer, "crop");
    EXPECT_EQ(stack->undoText(), QStringLiteral("Crop Sheet to Selected Item"));
    EXPECT_EQ(sheet->size(), QSizeF(300, 150));
    EXPECT_EQ(box(target), QRectF(0, 0, 300, 150));
    EXPECT_EQ(box(other), QRectF(50, 20, 10, 10));
    // The command ends with nothing selected and fits the view once.
    EXPECT_EQ(selectedNames(viewer), QStringList());
    EXPECT_EQ(viewer->property("zoomToFitCalls").toInt(), 1);
    // The sheet's size and the moved items come back together, so the crop is one step.
    stack->undo();
    EXPECT_EQ(sheet->size(), QSizeF(1000, 600));
    EXPECT_EQ(box(other), QRectF(250, 120, 10, 10));
}

TEST_F(CanvasSelectionScripts, RemovingSwatchesAndMaterialsReachesPartsAndEverythingBelow)
{
    BaseItem *plain = addItem("Plain", QRectF(0, 0, 50, 50));
    BaseItem *parted = addItem("Parted", QRectF(100, 0, 50, 50));
    BaseItem *inGroup = addItem("InGroup", QRectF(200, 0, 50, 50));
    BaseItem *other = addItem("Other", QRectF(300, 0, 50, 50));
    Hueloom::Canvas::Quick::Helper helper;
    // The group is made before the viewer starts, so grouping is no undo step here. The counted
    // pointer holds it for the length of the test.
    ObjectPointer<BaseItem> group(helper.groupItems({plain, inGroup}, sheet.data()));
    ASSERT_TRUE(group);
    ColorAssignment *colors = sheet->workingColors();
    const auto tint
        = [&](BaseItem *item, QColor color) { colors->setObjectSwatch(item, 0, SwatchSP(new Swatch(color)).data()); };
    // Null if the item's state has no parts, so the items used with it are checked first.
    const auto partState = [&](BaseItem *item) {
        return qobject_cast<MultiPartItemState *>(sheet->workingVariation()->getStateFor(item).data());
    };
    const SwatchSP red(new Swatch(QColor(Qt::red)));
    // Parted and InGroup get a colour on part 7 and no tint of their own, while Plain, the group
    // and Other get a tint. The checks can thus tell the two kinds of colour apart.
    for (BaseItem *each : {parted, inGroup}) {
        ASSERT_TRUE(partState(each));
        partState(each)->setColorForPartId(QStringLiteral("7"), red.data());
    }
    for (BaseItem *each : {plain, group.data(), other})
        tint(each, Qt::blue);
    // Materials reach QML as counted pointers, as the program registers them.
    Hueloom::registerMetaTypes();
    ObjectPointer<Hueloom::Solum::Part> part(new Hueloom::Solum::Part());
    // The number has to match the text "7" under which the colours are stored, as that is how the
    // script gets from the part object to its entry.
    part->setIdentifier(7);
    QObject *viewer = startViewer();
    ASSERT_TRUE(viewer);
    // An invalid QColor stands for a part without a colour.
    const auto partColour = [&](BaseItem *item) {
        Swatch *swatch = partState(item)->colorForPartId(QStringLiteral("7"));
        return swatch ? swatch->color() : QColor();
    };
    ASSERT_EQ(partColour(parted), QColor(Qt::red));

    // A selected part loses only its own colour.
    const int before = stack->stack().count();
    // Parted is the selected object, with the part as its sub-item. InGroup has a colour under the
    // same part number, so it would show a removal that went by number alone.
    call(viewer, "removeFrom", "removeSwatches", QVariant::fromValue<QObject *>(parted),
         QVariant::fromValue<QObject *>(part.data()));
    EXPECT_FALSE(partColour(parted).isValid());
    EXPECT_EQ(partColour(inGroup), QColor(Qt::red));
    EXPECT_EQ(stack->stack().count(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Remove Swatches"));
    stack->undo();
    EXPECT_EQ(partColour(parted), QColor(Qt::red));

    // A group: its own tint, its children's and their parts' colours; not
    // what lies beside it.
    call(viewer, "removeFrom", "removeSwatches", QVariant::fromValue<QObject *>(group.data()),
         QVariant::fromValue<QObject *>(nullptr));
    // The group entry has no part, so the command goes through the whole tree below: the group's
    // tint, Plain's tint and InGroup's part colour.
    EXPECT_FALSE(colors->hasObjectSwatchesAssigned(group.data()));
    EXPECT_FALSE(colors->hasObjectSwatchesAssigned(plain));
    EXPECT_FALSE(partColour(inGroup).isValid());
    EXPECT_TRUE(colors->hasObjectSwatchesAssigned(other));
    EXPECT_EQ(partColour(parted), QColor(Qt::red));

    // Materials: the part's material goes, in one step that undo restores.
    auto *multi = qobject_cast<MultiPartItem *>(parted);
    // The part has a material although the test gave it nothing but a colour, so there is
    // something to remove.
    ASSERT_TRUE(multi->materialForPartId(QStringLiteral("7")));
    call(viewer, "removeFrom", "removeMaterials", QVariant::fromValue<QObject *>(parted),
         QVariant::fromValue<QObject *>(part.data()));
    // This removal asks about the part's material, which the swatch commands above left in place
    // for this item once they were undone.
    EXPECT_FALSE(multi->materialForPartId(QStringLiteral("7")));
    EXPECT_EQ(stack->undoText(), QStringLiteral("Remove Materials"));
    stack->undo();
    EXPECT_TRUE(multi->materialForPartId(QStringLiteral("7")));
}

} // namespace
