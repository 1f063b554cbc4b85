// The canvas viewer over a real canvas project with its controller and undo
// stack, driven by mouse, wheel and key events in a real Quick window.
#include "CanvasViewerTestSupport.h"

#include "model/MetaTypes.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/oblinkedsheets.h"
#include "model/canvas/obproject.h"
#include "model/canvas/obtransform.h"
#include "renderer/opengl/ContextProvider.h"
#include "ui/canvas/UndoStack.h"

#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QUndoStack>
#include <QWheelEvent>

namespace {

using namespace CanvasViewerTest;

// A stand-in for the transform handles: counts the sheet menu requests.
const QByteArray kViewer = R"(
CanvasViewer {
    id: canvasViewer
    objectName: "viewer"
    anchors.fill: parent
    shouldCheckAlphaWhenSelecting: false
    property int menuRequests: 0
    property var handleStandIn: ({ openContextMenu: function () { ++canvasViewer.menuRequests } })
    function useHandleStandIn() {
        itemsManager.transformHandleManager = { currentTransformHandle: handleStandIn,
                                                onSelectionChanged: function () {} }
    }
    function selection() { return itemsManager.selectedItems }
    function select(items) { itemsManager.setSelection(items) }
    // The open project as the window's controller hands it over.
    QtObject {
        id: controllerStandIn
        objectName: "controllerStandIn"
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
    function editorsAnswer() {
        var slx = createSlxItemEditor()
        var image = createImageItemEditor()
        return [slx.currentItemState === null, slx.selectedPartsObj.length === 0, image.isPartHighlighted === false]
    }
    function toWindow(x, y) { return transformFromCanvas(Qt.point(x, y)) }
    function dragThrough() {
        var drag = { keys: ["text/uri-list"], urls: ["file:///tmp/picture.png"], x: 100, y: 100, source: null }
        onDragEntered(drag)
        onDragMoved(drag)
        drag.x = 700
        onDragMoved(drag)
        onDragExited()
    }
}
)";

// The item menus beside the viewer, and a way to read and trigger entries.
const QByteArray kMenus = R"(
ItemContextMenu { id: itemMenu; objectName: "itemMenu"; canvasViewer: viewerOfMenus }
ImageContextMenu { id: imageMenu; objectName: "imageMenu"; canvasViewer: viewerOfMenus }
SheetContextMenu { id: sheetMenu; objectName: "sheetMenu"; canvasViewer: viewerOfMenus }
MultiItemContextMenu { id: multiMenu; objectName: "multiMenu"; canvasViewer: viewerOfMenus }
GroupContextMenu { id: groupMenu; objectName: "groupMenu"; canvasViewer: viewerOfMenus }
property var viewerOfMenus: null
property var menus: ({ item: itemMenu, image: imageMenu, sheet: sheetMenu, multi: multiMenu, group: groupMenu })
function entry(menu, name) {
    var items = menus[menu].items
    for (var i = 0; i < items.length; ++i)
        if (items[i].objectName === name)
            return items[i]
    return null
}
function entryState(menu, name) { var e = entry(menu, name); return e ? [e.visible, e.enabled] : [] }
function trigger(menu, name) { entry(menu, name).trigger() }
function setMenuTarget(menu, item, state) { menus[menu].item = item; menus[menu].itemState = state }
function setMenuItems(items) { multiMenu.selectedItems = items }
)";

// Base of the tests here, and of the menu tests further down. Sheets and items can be put into the
// project before startViewer; whatever reads the viewer, such as mode or selectedNames, has to
// wait until startViewer has succeeded, which is why the tests assert on its result.
class CanvasViewerFixture : public CanvasViewerTest::ViewerFixture
{
protected:
    CanvasViewerFixture()
        : ViewerFixture(QSizeF(400, 300))
    {
    }

    // The viewer with the project open, its camera one canvas unit a pixel.
    QObject *startViewer(int width = 600, int height = 400, bool withMenus = false)
    {
        // The menus are appended after the viewer as its siblings in the same QML text, and only
        // they need the extra import. A failed load returns null here, so the caller's ASSERT_TRUE
        // ends the test before anything dereferences the viewer.
        if (!(withMenus ? openViewer(kViewer + kMenus, width, height, "import \"Canvas/Controls/TransformHandles\"\n")
                        : openViewer(kViewer, width, height)))
            return nullptr;
        // The five menus bind their canvasViewer to this root property, which starts as null. One
        // assignment after loading therefore reaches them all through the bindings.
        if (withMenus)
            window->setProperty("viewerOfMenus", QVariant::fromValue<QObject *>(viewer));
        return viewer;
    }
    // Names come in the order the items manager holds the selection, so a comparison also checks
    // that order. A test that doesn't care about it has to sort first, as the marquee test does.
    QStringList selectedNames()
    {
        QStringList result;
        for (const QVariant &each : call("selection").toList())
            result.append(qobject_cast<Hueloom::Object *>(each.value<QObject *>())->name());
        return result;
    }
    QUndoStack &history() { return stack->stack(); }
    // In the placing test the value is 6 while the contact sheet tool is active and 0 once a band
    // has placed one.
    int mode() const { return viewer->property("mode").toInt(); }
    // Two moves, one halfway and one at the end, let the viewer see the pointer travel while the
    // button is down, not just jump at the release. The modifiers go with the press and the
    // release only, since QTest::mouseMove takes none.
    void drag(Qt::MouseButton button, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(window, button, modifiers, from);
        QTest::mouseMove(window, (from + to) / 2);
        QTest::mouseMove(window, to);
        QTest::mouseRelease(window, button, modifiers, to);
    }
    void wheel(QPoint position, int delta)
    {
        // The delta goes in as the vertical angle delta, in eighths of a degree, so 120 is one
        // notch of an ordinary wheel. The pixel delta stays empty. sendEvent delivers before it
        // returns, so the caller can check the zoom at once.
        QWheelEvent event(QPointF(position), window->mapToGlobal(position), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &event);
    }
};

TEST_F(CanvasViewerFixture, OpeningTheProjectShowsItsDocumentAndGivesEverySheetTheDefaultPalette)
{
    // A second sheet, added before the project opens, shows that the palette goes to every sheet
    // and not just to the current one.
    SheetItemSP second = newSheet();
    ASSERT_TRUE(startViewer());
    EXPECT_EQ(viewer->property("document").value<QObject *>(), document.data());
    EXPECT_EQ(viewer->property("undoStack").value<QObject *>(), stack.get());

    const QList<ResourceSP> palettes = project->palettesDirectory().resource()->childResources();
    // Exactly one palette for two sheets: they share it, and the loop below expects each sheet's
    // working variation to have this very one selected. The assertion also guards the calls to
    // first().
    ASSERT_EQ(palettes.size(), 1);
    EXPECT_EQ(palettes.first()->name(), QStringLiteral("Default Palette.jpl"));
    for (SheetItem *each : {sheet.data(), second.data()})
        EXPECT_EQ(each->workingVariation()->selectedPalette().resource(), palettes.first())
            << each->name().toStdString();
    screenshot(window, QStringLiteral("CanvasViewer"));

    // The item editors the handles create come to QML ready to use.
    EXPECT_EQ(call("editorsAnswer").toList(), (QVariantList{true, true, true}));
}

TEST_F(CanvasViewerFixture, ClicksOnOneSpotWalkDownThroughTheItemsAndShiftTogglesAnItem)
{
    BaseItem *below = addItem("Below", QRectF(50, 50, 200, 150));
    BaseItem *top = addItem("Top", QRectF(100, 100, 100, 50));
    ASSERT_TRUE(startViewer());
    // Top covers x 100 to 200 and y 100 to 150, Below covers x 50 to 250 and y 50 to 200, so (150,
    // 120) lies in both items and in the sheet behind them.
    const QPoint overlap = at(150, 120);

    // Front first, then the one below, then the sheet, then round again.
    const QStringList expected[] = {{"Top"}, {"Below"}, {"First"}, {"Top"}};
    // No move is sent between the clicks, so each one continues the walk where the last left it.
    // The round ends on Top, which makes Below the next answer.
    for (const QStringList &names : expected) {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, overlap);
        EXPECT_EQ(selectedNames(), names);
    }
    // So does the pointer's going to a menu or another window and coming
    // back to the same spot, which the window reports as the pointer leaving.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, overlap);
    EXPECT_EQ(selectedNames(), QStringList{"Below"});
    // Stands for the window's report that the pointer left. Had the walk gone on, the next click
    // would give the sheet, First; Top shows that it began again at the front.
    ASSERT_TRUE(QMetaObject::invokeMethod(viewer, "forgetPointer"));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, overlap);
    EXPECT_EQ(selectedNames(), QStringList{"Top"});
    // Moving the pointer starts the walk from the front again.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, overlap);
    // The click before this brought the walk to Below, so a continued walk would now reach First.
    // A move of three pixels within the same overlap is enough to get Top instead.
    QTest::mouseMove(window, overlap + QPoint(3, 3));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, overlap + QPoint(3, 3));
    EXPECT_EQ(selectedNames(), QStringList{"Top"});

    // The point (60, 60) is inside Below but outside Top, which begins at 100. The Shift click can
    // thus only concern Below, and it is added behind the Top already selected.
    QTest::mouseMove(window, at(60, 60));
    QTest::mouseClick(window, Qt::LeftButton, Qt::ShiftModifier, at(60, 60));
    EXPECT_EQ(selectedNames(), (QStringList{"Top", "Below"}));
    // One unit further on, still over Below alone. Control on an item that is already selected
    // takes it out and leaves the rest of the selection as it was.
    QTest::mouseMove(window, at(61, 61));
    QTest::mouseClick(window, Qt::LeftButton, Qt::ControlModifier, at(61, 61));
    EXPECT_EQ(selectedNames(), QStringList{"Top"});
    // So does a click elsewhere when the pointer got there outside the
    // viewer (by way of a menu), where the viewer saw no movement.
    QTest::mouseMove(window, overlap);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, overlap);
    EXPECT_EQ(selectedNames(), QStringList{"Top"});
    // Straight to the window: the application would first report a move.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The last argument but one lists the buttons still held after the event: the left one for
        // the press, none for the release. The position jumps from the overlap to (60, 60) with no
        // move event in between.
        QMouseEvent event(type, at(60, 60), window->mapToGlobal(at(60, 60)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
    }
    // The walk last stood on Top at the overlap. Getting Below shows that the viewer compares the
    // position of the press itself and does not rely on having seen a move.
    EXPECT_EQ(selectedNames(), QStringList{"Below"});
    (void)below;
    (void)top;
}

TEST_F(CanvasViewerFixture, MarqueeSelectsTheUnlockedItemsInsideTheBand)
{
    addItem("A", QRectF(20, 20, 40, 40));
    addItem("B", QRectF(100, 20, 40, 40));
    // At x and y 60 to 80 this item lies wholly inside the band, so only its lock can keep it out
    // of the result. Far is unlocked but begins at x 300, well past the band's edge at 160.
    BaseItem *locked = addItem("Locked", QRectF(60, 60, 20, 20));
    locked->setLocked(true);
    addItem("Far", QRectF(300, 200, 40, 40));
    ASSERT_TRUE(startViewer());

    drag(Qt::LeftButton, at(5, 5), at(160, 100));
    // Sorted because the test is about which items are taken, not about the order in which the
    // band collects them.
    QStringList names = selectedNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{"A", "B"}));
    // The band's rectangle has to disappear with the release, whatever it selected.
    EXPECT_FALSE(child<QQuickItem>(window, "selectionBox")->isVisible());
}

TEST_F(CanvasViewerFixture, APlacingBandOfFiveUnitsOrLessInsertsNothingAndKeepsTheTool)
{
    ASSERT_TRUE(startViewer());
    const int childrenBefore = sheet->childObjects().size();
    // One short side is enough to reject a band: 5 by 40 and 40 by 5 fail just as 3 by 3 does. The
    // limit itself, 5, still counts as too small.
    const QSizeF slips[] = {QSizeF(5, 40), QSizeF(40, 5), QSizeF(3, 3)};
    for (const QSizeF &band : slips) {
        // Set anew for each band, so that a tool dropped by one of them can't turn the next drag
        // into a marquee and hide which size went wrong.
        viewer->setProperty("mode", 6);
        drag(Qt::LeftButton, at(100, 100), at(100 + band.width(), 100 + band.height()));
        EXPECT_EQ(mode(), 6) << band.width() << "x" << band.height();
        EXPECT_EQ(sheet->childObjects().size(), childrenBefore);
    }
    // A real band places a contact sheet there and drops the tool.
    drag(Qt::LeftButton, at(100, 100), at(160, 140));
    EXPECT_EQ(mode(), 0);
    // An assertion rather than an expectation, because last() on the next line must not run on an
    // empty list.
    ASSERT_EQ(sheet->childObjects().size(), childrenBefore + 1);
    EXPECT_EQ(sheet->childObjects().last()->objectType(), QStringLiteral("Hueloom::Canvas::ContactSheetItem"));
    // A property cleared in QML can reach C++ as a null variant or as an invalid one, depending on
    // whether it holds null or undefined. Either counts as cleared.
    EXPECT_TRUE(viewer->property("placePos").isNull() || !viewer->property("placePos").isValid());
    EXPECT_EQ(history().undoText(), QStringLiteral("Contact Sheet Insertion"));
}

TEST_F(CanvasViewerFixture, RightClickOpensTheSheetMenuAndRightDragPansWithoutIt)
{
    BaseItem *item = addItem("Item", QRectF(50, 50, 100, 100));
    ASSERT_TRUE(startViewer());
    call("useHandleStandIn");
    call("select", list({item}));

    // The item ends at 150, so (200, 200) hits bare sheet. The click therefore also replaces the
    // selected item with the sheet whose menu it opens.
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, at(200, 200));
    EXPECT_EQ(viewer->property("menuRequests").toInt(), 1);
    EXPECT_EQ(selectedNames(), QStringList{"First"});

    const QVector2D before = viewer->property("cameraPosition").value<QVector2D>();
    drag(Qt::RightButton, at(200, 200), at(200, 200) + QPoint(40, 30));
    // Still the one request from the click above: a right drag must not open the menu when the
    // button is released.
    EXPECT_EQ(viewer->property("menuRequests").toInt(), 1);
    const QVector2D moved = viewer->property("cameraPosition").value<QVector2D>() - before;
    // The camera moves against the pointer so that the canvas follows it. At one unit a pixel, a
    // drag by (40, 30) shifts the camera by (-40, -30).
    EXPECT_NEAR(moved.x(), -40, 0.01);
    EXPECT_NEAR(moved.y(), -30, 0.01);
}

TEST_F(CanvasViewerFixture, WheelAndKeysZoomAndWidthChangesKeepTheVisiblePart)
{
    ASSERT_TRUE(startViewer());
    // The key events go to the window, which passes them to the item with active focus; without
    // this the viewer would not get them.
    viewer->forceActiveFocus();
    wheel(at(100, 100), 120);
    EXPECT_NEAR(viewer->property("cameraZoom").toDouble(), 1.1, 1e-6);
    QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(viewer->property("cameraZoom").toDouble(), 1.0, 1e-6);
    QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
    // Zoom steps multiply by 1.1 or divide by it, so a step out and a step in cancel: 1.1, 1,
    // 10/11 and back to 1. Steps of a fixed 0.1 would give 0.9 here.
    EXPECT_NEAR(viewer->property("cameraZoom").toDouble(), 10.0 / 11.0, 1e-6);
    QTest::keyClick(window, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_NEAR(viewer->property("cameraZoom").toDouble(), 1.0, 1e-6);

    window->setWidth(300);
    // The new window width may reach the anchored viewer only after events have been processed, so
    // the test waits for it before reading the zoom.
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->width() == 300; }));
    // At 600 pixels and zoom 1 the viewer showed 600 units across. Half the width has to show the
    // same 600, hence zoom 0.5.
    EXPECT_NEAR(viewer->property("cameraZoom").toDouble(), 0.5, 1e-6);
}

TEST_F(CanvasViewerFixture, ArrowKeysNudgeTheSelectionByOneOrTenWithShiftInOneStepPerPress)
{
    BaseItem *item = addItem("Item", QRectF(50, 50, 100, 100));
    ASSERT_TRUE(startViewer());
    call("select", list({item}));
    viewer->forceActiveFocus();
    const int before = history().count();

    // Shift with Right takes x from 50 to 60, and Down alone takes y from 50 to 51, as y grows
    // downwards.
    QTest::keyClick(window, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(window, Qt::Key_Down);
    const QVector2D p = item->localTransform()->position();
    EXPECT_FLOAT_EQ(p.x(), 60);
    EXPECT_FLOAT_EQ(p.y(), 51);
    // Two quick presses on the same item remain two undo steps; they are not merged into one.
    EXPECT_EQ(history().count(), before + 2);

    // A locked sheet takes no nudges.
    sheet->setLocked(true);
    // The item itself is unlocked here, so it is the sheet's lock that holds it. Without that lock
    // this press would bring x back to 50.
    QTest::keyClick(window, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(item->localTransform()->position().x(), 60);
}

TEST_F(CanvasViewerFixture, PastesOnTheSourceSheetStepAwayEachTimeAndStartInPlaceElsewhere)
{
    BaseItem *item = addItem("Item", QRectF(100, 100, 50, 50));
    SheetItemSP other = newSheet();
    other->setSize(QSizeF(400, 300));
    ASSERT_TRUE(startViewer());
    call("select", list({item}));
    call("copyItems");

    const int before = history().count();
    // Each paste goes 15 units further from the original at 100, although nothing is copied again
    // in between: 115, 130, 145. It also leaves just the new copy selected, which is how the test
    // finds it.
    for (float expected : {115.f, 130.f, 145.f}) {
        call("pasteItems");
        const QVariantList pasted = call("selection").toList();
        ASSERT_EQ(pasted.size(), 1);
        auto *copy = qobject_cast<BaseItem *>(pasted.first().value<QObject *>());
        EXPECT_FLOAT_EQ(copy->localTransform()->position().x(), expected);
    }
    EXPECT_EQ(history().count(), before + 3);
    EXPECT_EQ(history().undoText(), QStringLiteral("Paste Item"));

    // The copied item stays the same and only the target sheet changes. The paste then lands at
    // the original 100, not at 160 as a fourth step on the source sheet would.
    viewer->setProperty("currentSheet", QVariant::fromValue<QObject *>(other.data()));
    call("pasteItems");
    const QVariantList pasted = call("selection").toList();
    ASSERT_EQ(pasted.size(), 1);
    auto *copy = qobject_cast<BaseItem *>(pasted.first().value<QObject *>());
    EXPECT_EQ(copy->owningSheetPtr(), other.data());
    EXPECT_FLOAT_EQ(copy->localTransform()->position().x(), 100.f);
}

TEST_F(CanvasViewerFixture, FilesDraggedOverTheCanvasAndOutAgainLeaveTheHistoryAsItWas)
{
    ASSERT_TRUE(startViewer());
    const int index = history().index();
    const QString undoText = history().undoText();
    // The drag enters at x 100 and leaves at x 700, past the viewer's width of 600, without a
    // drop. What the viewer shows meanwhile must leave no item and no step behind.
    QMetaObject::invokeMethod(viewer, "dragThrough");
    EXPECT_EQ(history().index(), index);
    EXPECT_EQ(history().undoText(), undoText);
    // An equal index is not enough: a step that was pushed and then undone gives the same index
    // but leaves something to redo.
    EXPECT_FALSE(history().canRedo());
    EXPECT_EQ(sheet->childObjects().size(), 0);
}

// These tests call the functions at the root of the QML window rather than the viewer's own, so
// they need startViewer with withMenus set; otherwise neither the menus nor those functions exist.
class ItemContextMenus : public CanvasViewerFixture
{
protected:
    QVariant menuCall(const char *method, QVariant a = {}, QVariant b = {}, QVariant c = {})
    {
        QVariant result;
        bool ok = false;
        // invokeMethod needs as many arguments as the QML function takes, so the last valid one
        // decides the call. A default QVariant means "not given", whereas one made from a null
        // QObject pointer is valid and is passed on as null.
        if (c.isValid())
            ok = QMetaObject::invokeMethod(window, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a),
                                           Q_ARG(QVariant, b), Q_ARG(QVariant, c));
        else if (b.isValid())
            ok = QMetaObject::invokeMethod(window, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a),
                                           Q_ARG(QVariant, b));
        else
            ok = QMetaObject::invokeMethod(window, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a));
        // Fails when the window has no such function or the number of arguments doesn't fit, and
        // names the method, since the empty result alone would not tell.
        EXPECT_TRUE(ok) << method;
        return result;
    }
    // Gives the menu an item together with its state. A null item clears both, and no state is
    // asked for then.
    void target(const char *menu, BaseItem *item)
    {
        menuCall("setMenuTarget", menu, QVariant::fromValue<QObject *>(item),
                 QVariant::fromValue<QObject *>(item ? state(item) : nullptr));
    }
    // Answers with visible and enabled, in that order. An entry the menu doesn't have gives an
    // empty list, so a misspelt name fails the comparison even where both values are expected to
    // be false.
    QVariantList entryState(const char *menu, const char *name) { return menuCall("entryState", menu, name).toList(); }
    Hueloom::SwatchSP addSwatch(BaseItem *item, uint point, QColor color)
    {
        Hueloom::SwatchSP swatch(new Hueloom::Swatch(color));
        // Goes straight to the sheet's working colors and not through a menu. The point selects
        // the slot on the item: 0 is the one the image menu treats as the tint.
        sheet->workingColors()->setObjectSwatch(item, point, swatch.data());
        return swatch;
    }
};

TEST_F(ItemContextMenus, TheImageMenuRemovesOnlyTheTintAndThePlainMenuEverySwatch)
{
    BaseItem *image = addItem("Image", QRectF(10, 10, 50, 50));
    addSwatch(image, 0, Qt::red);
    addSwatch(image, 1, Qt::blue);
    ASSERT_TRUE(startViewer(600, 400, true));
    target("image", image);
    const QVariantList first = entryState("image", "removeSwatches");
    EXPECT_EQ(first, (QVariantList{true, true}));
    // Both slots are filled, so the two checks below tell a removal of slot 0 alone from a removal
    // of everything.
    menuCall("trigger", "image", "removeSwatches");
    EXPECT_FALSE(sheet->workingColors()->hasObjectSwatchAssigned(image, 0));
    EXPECT_TRUE(sheet->workingColors()->hasObjectSwatchAssigned(image, 1));
    EXPECT_EQ(history().undoText(), QStringLiteral("Remove Tint"));

    // The same item handed to the plain menu, where the entry of the same name clears whatever is
    // left.
    target("item", image);
    menuCall("trigger", "item", "removeSwatches");
    EXPECT_FALSE(sheet->workingColors()->hasObjectSwatchesAssigned(image));
    EXPECT_EQ(history().undoText(), QStringLiteral("Remove Swatch"));
    // One undo takes back only the plain menu's removal, so slot 1 returns. The tint went in an
    // earlier step of its own.
    history().undo();
    EXPECT_TRUE(sheet->workingColors()->hasObjectSwatchAssigned(image, 1));
}

TEST_F(ItemContextMenus, ALockedItemKeepsOnlyLockedAndDuplicateAndTheEditModeHidesEverything)
{
    BaseItem *item = addItem("Item", QRectF(10, 10, 50, 50));
    item->setLocked(true);
    ASSERT_TRUE(startViewer(600, 400, true));
    target("item", item);
    const struct
    {
        const char *entry;
        bool enabled;
    } rows[] = {{"removeSwatches", false}, {"delete", false},       {"duplicate", true},    {"locked", true},
                {"moveForward", false},    {"moveBackward", false}, {"moveToFront", false}, {"moveToBack", false}};
    // Every entry stays visible and is merely disabled. The locked entry has to remain enabled, or
    // the item could not be unlocked from its own menu.
    for (const auto &row : rows)
        EXPECT_EQ(entryState("item", row.entry), (QVariantList{true, row.enabled})) << row.entry;

    // Unlocking through the menu is one step; the move entries come back.
    menuCall("trigger", "item", "locked");
    EXPECT_FALSE(item->isLocked());
    EXPECT_EQ(entryState("item", "moveToFront"), (QVariantList{true, true}));
    history().undo();
    EXPECT_TRUE(item->isLocked());

    // Edit mode goes further than a lock: the entries are hidden as well as disabled, including
    // duplicate and locked, which a lock leaves usable.
    viewer->setProperty("editMode", true);
    for (const auto &row : rows)
        EXPECT_EQ(entryState("item", row.entry), (QVariantList{false, false})) << row.entry;
    EXPECT_EQ(entryState("group", "ungroup"), (QVariantList{false, false}));
    viewer->setProperty("editMode", false);
    // Out of edit mode the entry is visible again, but still disabled: this test never gives the
    // group menu an item.
    EXPECT_EQ(entryState("group", "ungroup"), (QVariantList{true, false}));
}

TEST_F(ItemContextMenus, TheSelectionMenuNeedsTwoItemsAndAlignsInOneStep)
{
    BaseItem *a = addItem("A", QRectF(0, 0, 100, 50));
    BaseItem *b = addItem("B", QRectF(300, 200, 50, 100));
    ASSERT_TRUE(startViewer(600, 400, true));
    // Fills only the menu's own selectedItems; nothing is selected in the viewer by this call.
    menuCall("setMenuItems", list({a}));
    for (const char *name : {"group", "alignHorizontal", "distributeVertical", "toRow", "copyMaterials"})
        EXPECT_EQ(entryState("multi", name), (QVariantList{true, false})) << name;
    EXPECT_EQ(entryState("multi", "duplicate"), (QVariantList{true, false}));
    menuCall("setMenuItems", list({a, b}));
    EXPECT_EQ(entryState("multi", "alignHorizontal"), (QVariantList{true, true}));
    EXPECT_EQ(entryState("multi", "duplicate"), (QVariantList{true, false}));
    // Nothing copied yet: nothing to paste.
    EXPECT_EQ(entryState("multi", "pasteMaterials"), (QVariantList{true, false}));

    // One step for the alignment (the viewer records the selection it
    // leaves as a step of its own).
    const int before = history().count();
    // The count before the trigger is also the index of the first step pushed after it, so
    // text(before) names the alignment even when a selection step follows. undoText would name the
    // last step instead.
    menuCall("trigger", "multi", "alignHorizontal");
    ASSERT_GT(history().count(), before);
    EXPECT_EQ(history().text(before), QStringLiteral("Align Horizontal"));
    // The centers start at x 50 and x 325. The test asks only that they meet, not where.
    EXPECT_FLOAT_EQ(state(a)->worldBoundingBox().center().x(), state(b)->worldBoundingBox().center().x());
}

TEST_F(ItemContextMenus, TheSheetMenuOffersRemovingATintOnlyWhenThereIsOne)
{
    ASSERT_TRUE(startViewer(600, 400, true));
    target("sheet", sheet.data());
    EXPECT_EQ(entryState("sheet", "removeSwatch"), (QVariantList{true, false}));
    EXPECT_EQ(entryState("sheet", "duplicate"), (QVariantList{true, true}));
    addSwatch(sheet.data(), 0, Qt::green);
    // Assigning the same sheet again would be no change for QML, so bindings on the menu's item
    // would not run again. Passing through null makes the menu look at the new swatch.
    target("sheet", nullptr);
    target("sheet", sheet.data());
    EXPECT_EQ(entryState("sheet", "removeSwatch"), (QVariantList{true, true}));
    menuCall("trigger", "sheet", "removeSwatch");
    EXPECT_FALSE(sheet->workingColors()->hasObjectSwatchAssigned(sheet.data(), 0));
    EXPECT_EQ(history().undoText(), QStringLiteral("Remove Swatch"));

    menuCall("trigger", "sheet", "locked");
    EXPECT_TRUE(sheet->isLocked());
    // Unlike the item menu, which still lets a locked item be duplicated, the sheet menu disables
    // duplicate once the sheet is locked.
    EXPECT_EQ(entryState("sheet", "duplicate"), (QVariantList{true, false}));
}

} // namespace
