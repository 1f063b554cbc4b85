// The insertion script through the real canvas viewer over a canvas project
// with its undo stack: placing bands drawn with the mouse, menu insertions,
// duplication, grouping and the sheet commands.
#include "CanvasViewerTestSupport.h"

#include "model/MetaTypes.h"
#include "model/canvas/items/obcontactsheetitem.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/oblinkedsheets.h"
#include "model/canvas/obtransform.h"
#include "ui/canvas/UndoStack.h"

#include <QSurfaceFormat>
#include <QUndoStack>

#include <cmath>

namespace {

using namespace CanvasViewerTest;

// Puts the insertion script under the qualifier CanvasScripts, the name the functions in kViewer
// call it by.
const QByteArray kImports = "import Hueloom.Canvas.Scripts 2.0 as CanvasScripts\n";

const QByteArray kViewer = R"(
CanvasViewer {
    id: canvasViewer
    objectName: "viewer"
    anchors.fill: parent
    shouldCheckAlphaWhenSelecting: false
    QtObject {
        id: controllerStandIn
        property var project: null
        property var undoStack: null
        property var thumbnailsSheet: null
        function setThumbnailsSheet(sheet) { thumbnailsSheet = sheet }
    }
    function openProject(project, stack) {
        controllerStandIn.undoStack = stack
        controllerStandIn.project = project
        controller = controllerStandIn
    }
    function toWindow(x, y) { return transformFromCanvas(Qt.point(x, y)) }
    function selection() { return itemsManager.selectedItems }
    function select(items) { itemsManager.setSelection(items) }
    function insertImage(identifier) { return CanvasScripts.Insert.insertImage(canvasViewer, identifier, null) }
    function insertImageAt(identifier, x, y) {
        return CanvasScripts.Insert.insertImage(canvasViewer, identifier, Qt.point(x, y))
    }
    function duplicate(items) { return CanvasScripts.Insert.duplicateItems(canvasViewer, items) }
    function group(items) { return CanvasScripts.Insert.groupItems(canvasViewer, items) }
    function ungroup(group) { CanvasScripts.Insert.ungroupItems(canvasViewer, group) }
    function canUngroup(group) { return CanvasScripts.Insert.canUngroupItems(group) }
    function addSheet() { CanvasScripts.Insert.addNewSheet(canvasViewer) }
    function duplicateSheet() { CanvasScripts.Insert.duplicateCurrentSheet(canvasViewer) }
    function canRemoveSheet() { return CanvasScripts.Insert.canRemoveCurrentSheet(canvasViewer) }
    function removeSheet() { CanvasScripts.Insert.removeCurrentSheet(canvasViewer) }
}
)";

class InsertScript : public CanvasViewerTest::ViewerFixture
{
protected:
    // The 1000 x 600 size is part of what the tests compute with: the middle of the sheet at (500,
    // 300), and the size expected of an added sheet.
    InsertScript()
        : ViewerFixture(QSizeF(1000, 600))
    {
    }

    using ViewerFixture::addItem;
    Hueloom::Canvas::ImageItem *addItem(const QString &name, QRectF box, bool locked)
    {
        // Calls the base overload. Without the using declaration above, this three-argument
        // version would hide it and the call would not compile.
        Hueloom::Canvas::ImageItem *item = addItem(name, box);
        item->setLocked(locked);
        return item;
    }
    // The 700 x 500 window shows the middle of the sheet at one unit a pixel, so (1000 - 700) / 2
    // = 150 units are out of sight on the left and on the right. Points for mouse input have to
    // lie inside the visible part.
    bool startViewer() { return openViewer(kViewer, 700, 500, kImports); }
    // Keeps the order of the child objects and drops those that are not canvas items. The tests
    // rely on that order when they take last() as the newest insertion.
    QList<BaseItem *> children(SheetItem *of) const
    {
        QList<BaseItem *> result;
        for (const ObjectSP &each : of->childObjects()) {
            if (auto *item = qobject_cast<BaseItem *>(each.data()))
                result.append(item);
        }
        return result;
    }
    // Read from the viewer each time, so it follows what the script made current. Null if the
    // property holds no sheet.
    SheetItem *current() const
    {
        return qobject_cast<SheetItem *>(viewer->property("currentSheet").value<QObject *>());
    }
    // Takes window pixels, not canvas units; callers convert their points with at() first. What
    // the drag does depends on the mode the viewer is in when the button goes down.
    void band(QPoint from, QPoint to)
    {
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(window, (from + to) / 2);
        QTest::mouseMove(window, to);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
        // Runs the event loop for a moment, so work queued by the release is done before the
        // caller counts items.
        QTest::qWait(20);
    }
};

// The 4 x 80 case shows that one short side is enough to refuse a band, however long the other is.
// A refused band must leave both the sheet and the undo stack as they were.
TEST_F(InsertScript, PlacingBandsOfFivePixelsOrLessInsertNothing)
{
    ASSERT_TRUE(startViewer());
    const int kModePlaceContactSheet = 6;
    // One canvas unit a pixel: bands of 5 x 5, 4 x 80 and about 120 x 60.
    struct Case
    {
        QPointF from, to; // canvas
        bool inserts;
    };
    // The sheet is centred in the window: canvas x 150 to 850 is on screen.
    for (const Case &c : {Case{{300, 200}, {305, 205}, false}, Case{{300, 200}, {304, 280}, false},
                          Case{{300.4, 200.4}, {420, 260}, true}}) {
        // A successful insertion sets the mode back to 0, so each case chooses the tool for
        // itself.
        viewer->setProperty("mode", kModePlaceContactSheet);
        const int before = stack->stack().count();
        const int childCount = children(sheet.data()).size();
        band(at(c.from.x(), c.from.y()), at(c.to.x(), c.to.y()));
        EXPECT_EQ(children(sheet.data()).size(), childCount + (c.inserts ? 1 : 0));
        EXPECT_EQ(stack->stack().count(), before + (c.inserts ? 1 : 0));
        // After a refused band the sheet can be empty, and last() must not be called on an empty
        // list.
        if (!c.inserts)
            continue;
        EXPECT_EQ(stack->undoText(), QStringLiteral("Contact Sheet Insertion"));
        auto *inserted = qobject_cast<Hueloom::Canvas::ContactSheetItem *>(children(sheet.data()).last());
        ASSERT_TRUE(inserted);
        // The band's floored corner and rounded-up size; the new item is the
        // selection and the tool goes back to selecting.
        const QRectF box = state(inserted)->worldBoundingBox();
        // The band from (300.4, 200.4) to (420, 260) measures 119.6 x 59.6, which gives a corner
        // of 300 and a size of 120 x 60. The tolerance of two units leaves room for the mouse
        // points being whole pixels.
        EXPECT_NEAR(box.x(), 300, 2.01);
        EXPECT_NEAR(box.width(), 120, 2.01);
        EXPECT_NEAR(box.height(), 60, 2.01);
        // Compared exactly with its own floor: whichever value within the tolerance came out, it
        // must be a whole number.
        EXPECT_EQ(box.x(), std::floor(box.x()));
        EXPECT_EQ(inserted->size().width(), std::ceil(inserted->size().width()));
        EXPECT_EQ(viewer->property("mode").toInt(), 0);
        const QVariantList selection = call("selection").toList();
        ASSERT_EQ(selection.size(), 1);
        EXPECT_EQ(selection.first().value<QObject *>(), inserted);
        screenshot(window, QStringLiteral("insert-contact-sheet-band"));
        // A single undo must take the whole insertion back, in line with the one command counted
        // above.
        stack->undo();
        EXPECT_EQ(children(sheet.data()).size(), childCount);
    }
}

// The steps build on each other: three images end up on the same sheet, none of them undone, and
// the later checks count on that.
TEST_F(InsertScript, MenuInsertionsTakeTheirSizeFromTheResolutionAndFitTheSheet)
{
    // Must come before the insertion, as the size follows from it: 100 x 300 / 72 = 416.67, where
    // 72 dpi would give 100.
    document->setDpi(300);
    ASSERT_TRUE(startViewer());
    // A resource that is not there leaves the item empty at 100 x 300/72.
    call("insertImage", QStringLiteral("/Repo/Proj/missing.png"));
    ASSERT_EQ(children(sheet.data()).size(), 1);
    auto *image = qobject_cast<Hueloom::Canvas::ImageItem *>(children(sheet.data()).last());
    ASSERT_TRUE(image);
    EXPECT_NEAR(image->size().width(), 416.67, 0.005);
    EXPECT_NEAR(image->size().height(), 416.67, 0.005);
    EXPECT_EQ(int(image->displayMode()), 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Image Insertion"));
    // Centred on the sheet, pivot in its middle.
    const QVector2D position = state(image)->localTransform()->position();
    // The position is the top left corner, so centring gives 500 - 208.33 = 291.67 across and 300
    // - 208.33 = 91.67 down.
    EXPECT_NEAR(position.x(), 500 - 416.67 / 2, 0.01);
    EXPECT_NEAR(position.y(), 300 - 416.67 / 2, 0.01);
    EXPECT_NEAR(state(image)->localTransform()->pivot().x(), 416.67 / 2, 0.01);

    // At a given point the item is centred on it.
    call("insertImageAt", QStringLiteral("/Repo/Proj/missing.png"), 600.0, 350.0);
    auto *placed = qobject_cast<Hueloom::Canvas::ImageItem *>(children(sheet.data()).last());
    EXPECT_NEAR(state(placed)->worldTransform()->position().x(), 600 - 416.67 / 2, 0.01);

    // On a sheet smaller than the item: scaled down to fit, then centred.
    sheet->setSize(QSizeF(400, 300));
    // The 416.67 square is limited by the sheet's height of 300, so it becomes 300 x 300. Centring
    // then gives x = (400 - 300) / 2 = 50 and y = 0; the requested point (10, 10) has no say.
    call("insertImageAt", QStringLiteral("/Repo/Proj/missing.png"), 10.0, 10.0);
    auto *fitted = qobject_cast<Hueloom::Canvas::ImageItem *>(children(sheet.data()).last());
    EXPECT_NEAR(fitted->size().width(), 300, 0.01);
    EXPECT_NEAR(fitted->size().height(), 300, 0.01);
    EXPECT_NEAR(state(fitted)->localTransform()->position().x(), 50, 0.01);
    EXPECT_NEAR(state(fitted)->localTransform()->position().y(), 0, 0.01);

    // A locked sheet takes nothing.
    sheet->setLocked(true);
    // The stack is compared as well as the children, so a refused insertion may not leave an empty
    // command behind either.
    const int count = stack->stack().count();
    call("insertImage", QStringLiteral("/Repo/Proj/missing.png"));
    EXPECT_EQ(children(sheet.data()).size(), 3);
    EXPECT_EQ(stack->stack().count(), count);
}

TEST_F(InsertScript, DuplicatesAreUnlockedShiftedAndInFrontAndGroupsComeAndGo)
{
    BaseItem *locked = addItem("Locked", QRectF(100, 100, 50, 50), true);
    BaseItem *other = addItem("Other", QRectF(300, 100, 50, 50));
    ASSERT_TRUE(startViewer());
    // A lock on the source does not prevent copying it, and the copy does not inherit the lock.
    const QVariantList copies = call("duplicate", list({locked})).toList();
    ASSERT_EQ(copies.size(), 1);
    auto *copy = qobject_cast<BaseItem *>(copies.first().value<QObject *>());
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->isLocked());
    // Shifted by 10 units each way from the source at (100, 100).
    EXPECT_EQ(state(copy)->localTransform()->position(), QVector2D(110, 110));
    EXPECT_GT(state(copy)->localTransform()->zIndex(), state(other)->localTransform()->zIndex());
    EXPECT_EQ(stack->undoText(), QStringLiteral("Item Duplication"));
    // A sheet is never duplicated as an item.
    EXPECT_EQ(call("duplicate", list({sheet.data()})).toList().size(), 0);

    auto *group = qobject_cast<BaseItem *>(call("group", list({copy, other})).value<QObject *>());
    ASSERT_TRUE(group);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Items Grouping"));
    EXPECT_EQ(call("selection").toList().first().value<QObject *>(), group);
    EXPECT_TRUE(call("canUngroup", QVariant::fromValue<QObject *>(group)).toBool());
    call("ungroup", QVariant::fromValue<QObject *>(group));
    EXPECT_EQ(stack->undoText(), QStringLiteral("Items Ungrouping"));
    // Ungrouping hands the members back to the sheet that held the group.
    EXPECT_EQ(other->parentObject().data(), sheet.data());
    EXPECT_FALSE(call("canUngroup", QVariant::fromValue<QObject *>(other)).toBool());
}

// The sheet commands take no sheet as argument and act on the current one, so the test steers them
// through the currentSheet property.
TEST_F(InsertScript, SheetsAreAddedDuplicatedAndRemovedButNeverTheLast)
{
    ASSERT_TRUE(startViewer());
    call("addSheet");
    EXPECT_EQ(stack->undoText(), QStringLiteral("Sheet Addition"));
    // Adding a sheet also makes it current, and so does duplicating one below; the removals depend
    // on knowing which sheet is current.
    SheetItem *second = current();
    ASSERT_NE(second, sheet.data());
    EXPECT_EQ(second->size(), QSizeF(1000, 600));
    call("duplicateSheet");
    EXPECT_EQ(stack->undoText(), QStringLiteral("Sheet Duplication"));
    SheetItem *third = current();
    ASSERT_NE(third, second);
    ASSERT_EQ(document->sheets().size(), 3);

    // Removing the first of three makes the second current.
    viewer->setProperty("currentSheet", QVariant::fromValue<QObject *>(sheet.data()));
    ObjectPointer<SheetItem> first(sheet.data());
    call("removeSheet");
    EXPECT_EQ(stack->undoText(), QStringLiteral("Sheet Removal"));
    EXPECT_EQ(document->sheets().size(), 2);
    EXPECT_EQ(current(), second);
    // Acts on the second sheet, which the previous removal made current, and leaves just the
    // duplicate.
    call("removeSheet");
    ASSERT_EQ(document->sheets().size(), 1);
    EXPECT_FALSE(call("canRemoveSheet").toBool());
    // Called although canRemoveSheet said no: the command itself has to refuse, not only the query
    // that goes with it.
    call("removeSheet");
    EXPECT_EQ(document->sheets().size(), 1);
    screenshot(window, QStringLiteral("insert-sheets"));
}

} // namespace
