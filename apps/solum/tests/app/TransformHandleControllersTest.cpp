// The transform handle controllers and their manager over a real canvas
// project with its undo stack. The viewer stand-in has a camera that halves
// and shifts (canvas (x, y) is viewer (20 + x / 2, 10 + y / 2)), so every
// conversion between the two is exercised.
#include "HandleViewerStandIn.h"
#include "QmlPanelTestSupport.h"

#include "model/MetaTypes.h"
#include "model/base/Link.h"
#include "model/base/Text.h"
#include "model/base/VectorImage.h"
#include "model/canvas/items/obcontactsheetitem.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obtextitem.h"
#include "model/canvas/obbaseitemreference.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obedgeanchor.h"
#include "model/canvas/obtransform.h"
#include "renderer/opengl/ContextProvider.h"
#include "ui/canvas/CanvasViewport.h"
#include "ui/canvas/ImageItemEditor.h"
#include "ui/canvas/TextItemEditor.h"
#include "ui/canvas/UndoStack.h"
#include "ui/quick/CanvasHelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <cmath>
#include <functional>

namespace {

using namespace CanvasTest;
using Hueloom::Canvas::UI::UndoStack;

// Drives the transform handle controllers from input to model: mouse and key events go into a
// window loaded from this QML, the controllers change a canvas document, and the tests read the
// result from the model, the undo stack and the functions below. These functions turn the current
// controller's state into plain arrays, numbers and booleans, and several answer with an empty
// array or null while there is no controller. A test builds its items and editors first, then
// calls start(), which creates the undo stack and hands everything to the viewer, and then
// select(), which decides the controller. Undo steps are counted against a number read just before
// the action.
const QByteArray kViewer = HandleViewer::standIn(R"(
    onStarted: {
        itemsManager.propertiesManager = { showPopup: function (tab) { canvasViewer.shownTab = tab },
                                           onSelectionChanged: function () {}, lockSelection: function () {} }
        handles.onCurrentSheetChanged(currentSheet)
    }
    property int shownTab: -1
    function handle() {
        var c = handles.currentTransformHandle
        return c ? c.itemTransformHandle : null
    }
    function frame() {
        var h = handle()
        return h && h.visible ? [h.position.x, h.position.y, h.size.x, h.size.y, h.rotation, h.locked] : []
    }
    function painterCount() { return overlay.painters.length }
    function linkEnds() {
        var c = handles.currentTransformHandle
        var ends = c && c.linkedItems ? c.linkedItems.ends() : null
        return ends ? [ends.from.x, ends.from.y, ends.to.x, ends.to.y] : []
    }
    function shapeFills() {
        var c = handles.currentTransformHandle
        return c && c.shapes ? c.shapes.fills.length : -1
    }
    function dropSwatchAt(at) {
        var drop = { keys: ["Hueloom/Swatch"], modifiers: 0, accepted: false, x: at[0], y: at[1],
                     source: { getSwatch: function () { return HueloomHelper.createSwatchIndexed(1) },
                               finishDrop: function () {} } }
        handles.currentTransformHandle.onDragDropped(drop)
        return drop.accepted
    }
    signal switchVisibleVariant(string direction)
    property var textEditor: null
    function createTextItemEditor() { return textEditor }
    // Sheets to the right of canvas x 1050 are the other one, as laid out.
    property var otherSheet: null
    function getSheetAtCanvasPoint(p) { return otherSheet && p.x > 1050 ? otherSheet : currentSheet }
    property var imageEditor: null
    function createImageItemEditor() { return imageEditor }
    function createSlxItemEditor() { return null }
    function editSelected() { itemsManager.edit() }
    function editMode() { var h = handle(); return h ? h.editMode : false }
    function menu() {
        var c = handles.currentTransformHandle
        return c ? c.itemContextMenu : null
    }
    // What the current controller's menu is set to: its item, the number of
    // items it lists and its first visible entry.
    function menuFacts() {
        var m = menu()
        if (!m) return []
        var first = ""
        for (var i = 0; i < m.items.length && first === ""; ++i)
            if (m.items[i].visible && m.items[i].text) first = m.items[i].text
        return [m.item !== undefined ? m.item : null, m.selectedItems !== undefined ? m.selectedItems.length : -1,
                first, m.__popupVisible]
    }
    function closeMenu() { var m = menu(); if (m && m.__popupVisible) m.__dismissMenu() }
    function openMenu() { handles.currentTransformHandle.openContextMenu() }
    // A swatch of the selected palette dragged in from a swatch cell.
    function dropSwatch(index) {
        var drop = { keys: ["Hueloom/Swatch"], modifiers: 0, accepted: false, finished: false,
                     source: { getSwatch: function () { return HueloomHelper.createSwatchIndexed(index) } } }
        drop.source.finishDrop = function () { drop.finished = true }
        handles.currentTransformHandle.onDragDropped(drop)
        return [drop.accepted, drop.finished]
    }
    function applySwatch(color, point) {
        handles.currentTransformHandle.applySwatch(HueloomHelper.createSwatch(color), point)
    }
    function importVariant(item) { CanvasScripts.ItemsOperations.importSelectedVariant(item, { undoStack: undoStack }) }
    function stop() { handles.destroy() }
)");

// Holds what one test needs around the viewer: the undo stack, optional editors with their
// viewport, and counted references to the items. Items and editors have to be made before start(),
// since the editors are passed to the viewer only there, while select(), frame() and the other
// calls into QML need the viewer that start() finds.
class TransformHandleControllers : public PanelTest::QmlPanelFixture
{
protected:
    void SetUp() override
    {
        QmlPanelFixture::SetUp();
        // As the program does at start-up: states reach QML helpers as pointers.
        Hueloom::registerMetaTypes();
        documentResource
            = addChild(projectFolder, QStringLiteral("Doc.hdm"), ResourceType_CanvasDocument, document.data());
        // Positions in the tests rely on this width: canvas x 1000 is the sheet's right edge, so a
        // pointer beyond 1050, where the viewer reports the other sheet, is clearly outside this
        // one.
        sheet->setSize(QSizeF(1000, 600));
    }
    void TearDown() override
    {
        // A test that failed before start() has neither viewer nor window, hence both checks. The
        // handles are destroyed first, while the stack, the items and the editors they work with
        // still exist.
        if (viewer)
            call("stop");
        if (window)
            window->close();
        // The engine goes before the editors because the viewer holds those as bare object
        // pointers. The editors go before the viewport whose address they were constructed with.
        m_engine.reset();
        textEditor.reset();
        imageEditor.reset();
        editorViewport.reset();
        stack.reset();
        items.clear();
        documentResource = nullptr;
        // Only the import tests set this. The repository was inserted under the Manager singleton,
        // which outlives the test, so it has to be taken out again or the next test would find it
        // there.
        if (otherRepository) {
            otherRepository->removeFromParent();
            dismantle(otherRepository.data());
            otherRepository = nullptr;
        }
        QmlPanelFixture::TearDown();
    }
    // Adds an image item with its top left corner at the box's corner and its pivot in the middle.
    // The position belongs to the item's state in the sheet's working variation, so the item is
    // inserted before its state is asked for. The returned pointer is borrowed; the reference in
    // the items list keeps the item alive, even after a test removes it from its sheet.
    Hueloom::Canvas::ImageItem *addItem(const QString &name, QRectF box, bool locked = false)
    {
        ObjectPointer<Hueloom::Canvas::ImageItem> item(new Hueloom::Canvas::ImageItem(document.data()));
        item->setName(name);
        item->setSize(box.size());
        item->insertToParent(sheet.data(), -1, false);
        state(item.data())->localTransform()->setPosition(QVector2D(float(box.x()), float(box.y())));
        state(item.data())->localTransform()->setPivot(QVector2D(float(box.width() / 2), float(box.height() / 2)));
        item->setLocked(locked);
        items.append(item);
        return item.data();
    }
    // An item showing one text of a folder of three.
    CanvasTest::BoxItem *addTextBox(const QString &name, QRectF box, bool locked = false)
    {
        ObjectPointer<CanvasTest::BoxItem> item(new CanvasTest::BoxItem(
            document.data(), QRectF(0, 0, box.width(), box.height()), ResourceFilter(ResourceType_Text, true)));
        item->setName(name);
        item->insertToParent(sheet.data(), -1, false);
        // The variation takes in the new item here, before its state is looked up on the next
        // line, where a null state would be dereferenced.
        sheet->workingVariation()->addMissingObjects();
        state(item.data())->localTransform()->setPosition(QVector2D(float(box.x()), float(box.y())));
        item->setLocked(locked);
        items.append(item);
        return item.data();
    }
    // Artwork of 100 x 50, red left half and blue right half, fitted into a
    // 200 x 200 item at canvas (100, 100): the halves are item (0..100,
    // 50..150) and (100..200, 50..150). The image editor picks its parts.
    Hueloom::Canvas::ImageItem *addHalves()
    {
        // The provider is a singleton shared by all tests of the process, so whichever test comes
        // first creates it. Warnings raised by the creation are taken away at once, so that they
        // are not held against the QML under test.
        if (!OpenGL::ContextProvider::InstancePtr()) {
            OpenGL::ContextProvider::CreateSingleton();
            AppTest::takeWarnings();
        }
        const ResourceSP drawings = addChild(projectFolder, QStringLiteral("drawings"), ResourceType_Directory);
        auto *artwork = new Hueloom::VectorImage();
        artwork->setSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\" viewBox=\"0 0 100 50\">"
                        "<rect id=\"left\" x=\"0\" y=\"0\" width=\"50\" height=\"50\" fill=\"#ff0000\"/>"
                        "<rect id=\"right\" x=\"50\" y=\"0\" width=\"50\" height=\"50\" fill=\"#0000ff\"/></svg>");
        addChild(drawings, QStringLiteral("halves.svg"), ResourceType_Image, artwork);
        // The drawing is scaled by 2 to 200 x 100 and centred, which leaves bands of 50 above and
        // below it. Item (20, 20) lies in the upper band, so the tests use it as a point on the
        // item but off the artwork.
        Hueloom::Canvas::ImageItem *image = addItem("Halves", QRectF(100, 100, 200, 200));
        // The item is given the folder, not the drawing; the drawing is the one entry in it.
        image->setBrookhold(ResourceHandle(drawings));
        editorViewport = std::make_unique<Hueloom::Canvas::UI::CanvasViewport>();
        editorViewport->setSize(QSizeF(700, 500));
        imageEditor = std::make_unique<Hueloom::Canvas::UI::ImageItemEditor>(editorViewport.get());
        return image;
    }
    // The halves, selected in a started viewer under the image controller.
    bool startOnHalves(BaseItem *&image, MultiPartItemState *&parts)
    {
        // The image and its state are passed out before anything can fail. A failure is reported
        // by returning false, because a fatal gtest assertion cannot be used in a function with a
        // return value; the caller asserts instead.
        image = addHalves();
        parts = qobject_cast<MultiPartItemState *>(state(image));
        if (!parts || !start())
            return false;
        select({image});
        if (call("controllerKind").toString() != QStringLiteral("image"))
            return false;
        // Gives the event loop time to finish the selection and show the artwork before a test
        // clicks on its parts.
        QTest::qWait(50);
        return true;
    }
    // An item at canvas (100, 100) as the stand-in's camera shows it: item
    // (x, y) is viewer (20 + (100 + x) / 2, 10 + (100 + y) / 2).
    static QPoint viewerPointOfItem(double x, double y)
    {
        // Item (20, 100) becomes viewer (80, 110). Odd sums fall on half pixels and are rounded,
        // so a test should aim well inside a part and not at its edge.
        return QPoint(qRound(20 + (100 + x) / 2), qRound(10 + (100 + y) / 2));
    }
    // Makes a folder with one text per name, the name serving as both resource name and content.
    // The variants of an item showing this folder are counted in the order of the names, starting
    // at 0.
    ResourceSP addTexts(const QString &folderName, const QStringList &names)
    {
        const ResourceSP folder = addChild(projectFolder, folderName, ResourceType_Directory);
        for (const QString &each : names) {
            auto *text = new Hueloom::Text();
            text->setText(each);
            addChild(folder, each, ResourceType_Text, text);
        }
        return folder;
    }
    QVariantList menuFacts() { return call("menuFacts").toList(); }
    BaseItemState *state(BaseItem *item) const
    {
        // Looks only in the working variation of the fixture's own sheet. An item that has moved
        // to another sheet must be looked up in that sheet's variation instead. The result is null
        // when the state is of another type, and position() does not check for that.
        return qobject_cast<BaseItemState *>(sheet->workingVariation()->getStateFor(item).data());
    }
    QVector2D position(BaseItem *item) const { return state(item)->worldTransform()->position(); }

    bool start()
    {
        // The stack is created only now, so nothing a test built before start() is on it. It is
        // registered before the QML loads, so it is ready when the controllers first see it.
        stack = std::make_unique<UndoStack>(project);
        stack->registerProject();
        window = load(kViewer, 700, 500, HandleViewer::imports());
        if (!window)
            return false;
        viewer = child<QObject>(window, "viewer");
        // The editors are optional. Without one, the viewer's createTextItemEditor() or
        // createImageItemEditor() returns null, so a test that wants to edit text or pick parts
        // must have made its editor by now.
        if (textEditor)
            viewer->setProperty("textEditor", QVariant::fromValue<QObject *>(textEditor.get()));
        if (imageEditor)
            viewer->setProperty("imageEditor", QVariant::fromValue<QObject *>(imageEditor.get()));
        HandleViewer::start(viewer, stack.get(), sheet.data());
        return true;
    }
    QVariant call(const char *method, const QVariant &argument = {})
    {
        return HandleViewer::call(viewer, method, argument);
    }
    // Selects through the viewer, as a user's selection would, and then lets the event loop run
    // for a moment so that the controller for the new selection is in place before the test goes
    // on.
    void select(std::initializer_list<BaseItem *> of)
    {
        QVariantList list;
        for (BaseItem *each : of)
            list.append(QVariant::fromValue<QObject *>(each));
        call("select", list);
        QTest::qWait(10);
    }
    // Gives six numbers: x, y, width, height, rotation and the locked flag as 0 or 1, all lengths
    // in viewer pixels. The list is empty while no handle is visible, so tests assert its size
    // before they index it.
    QList<double> frame()
    {
        QList<double> result;
        for (const QVariant &each : call("frame").toList())
            result.append(each.toDouble());
        return result;
    }
    void send(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // sendEvent delivers at once, so the handler has run when this returns. For a move, the
        // button is none while the held ones are in buttons; for a release, the button is named
        // but no longer among those held. The handlers rely on this difference to tell a drag from
        // a hover.
        QMouseEvent event(type, pos, window->mapToGlobal(pos.toPoint()), button, buttons, modifiers);
        QCoreApplication::sendEvent(window, &event);
    }
    // The path needs at least one point. With exactly one the loop is skipped, and press and
    // release fall on the same spot, which makes a click without movement. The release repeats the
    // last point, so it adds no movement of its own.
    void drag(QList<QPointF> path, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, path.first(), Qt::LeftButton, Qt::LeftButton, modifiers);
        for (int i = 1; i < path.size(); ++i)
            send(QEvent::MouseMove, path.at(i), Qt::NoButton, Qt::LeftButton, modifiers);
        send(QEvent::MouseButtonRelease, path.last(), Qt::LeftButton, Qt::NoButton, modifiers);
        QTest::qWait(20);
    }
    // A drag from the handle's link mark; as the viewer does, the item under
    // the pick is selected on the way.
    void pickFromLinkMark(QQuickItem *mark, BaseItem *target, QPointF at)
    {
        const QPointF from = mark->mapToScene(QPointF(mark->width() / 2, mark->height() / 2));
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // The default eight steps give nine points, so the target is selected at index 4, in the
        // middle of the drag. The controller that started the pick has to survive losing the
        // selection while the button is still down.
        const QList<QPointF> path = line(from, at);
        for (int i = 1; i < path.size(); ++i) {
            send(QEvent::MouseMove, path.at(i), Qt::NoButton, Qt::LeftButton);
            if (i == path.size() / 2)
                select({target});
        }
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QTest::qWait(30);
    }
    // Returns steps + 1 points with both ends included; steps must be above 0, since it is the
    // divisor. The small moves in between let the controllers pass through snapping and hovering
    // instead of jumping straight to the end.
    static QList<QPointF> line(QPointF from, QPointF to, int steps = 8)
    {
        QList<QPointF> result;
        for (int i = 0; i <= steps; ++i)
            result.append(from + (to - from) * (double(i) / steps));
        return result;
    }

    ResourceSP documentResource;
    std::unique_ptr<UndoStack> stack;
    // Declared before the two editors that are built on it. Members are destroyed in reverse
    // order, so the viewport outlives them even without the resets in TearDown().
    std::unique_ptr<Hueloom::Canvas::UI::CanvasViewport> editorViewport;
    std::unique_ptr<Hueloom::Canvas::UI::TextItemEditor> textEditor;
    std::unique_ptr<Hueloom::Canvas::UI::ImageItemEditor> imageEditor;
    // These references own the items for the length of the test. Without them the raw pointers
    // handed out by addItem() and addTextBox() would depend on the sheet alone.
    QList<ObjectPointer<BaseItem>> items;
    QQuickWindow *window = nullptr;
    QObject *viewer = nullptr;
    RepositorySP otherRepository;
};

// Runs the same drag three times from the same start, undoing in between: ending inside the snap
// margin, with Shift held, and passing through the snap to well beyond it. The expected positions
// are exact, because twice the pointer's way in pixels is the item's way on the canvas.
TEST_F(TransformHandleControllers, DraggingAnItemSnapsStaysSnappedAndIsOneUndoStep)
{
    BaseItem *a = addItem("A", QRectF(100, 100, 100, 50));
    addItem("B", QRectF(600, 400, 100, 100));
    ASSERT_TRUE(start());
    select({a});
    EXPECT_EQ(call("controllerKind").toString(), QStringLiteral("image"));
    // Canvas (100, 100) 100 x 50 is viewer (70, 60) 50 x 25.
    QList<double> f = frame();
    ASSERT_EQ(f.size(), 6);
    EXPECT_NEAR(f[0], 70, 1e-4);
    EXPECT_NEAR(f[1], 60, 1e-4);
    EXPECT_NEAR(f[2], 50, 1e-4);
    EXPECT_NEAR(f[3], 25, 1e-4);

    // Dragged right, A's right edge (viewer 120 + the drag) nears B's
    // centre line (345) and snaps onto it; it stays there while the pointer
    // moves on within the margin (unsnapped it would end at canvas 666).
    const int before = stack->stack().count();
    QList<QPointF> path = line(QPointF(95, 72), QPointF(315, 72));
    path << QPointF(322, 72) << QPointF(328, 72);
    drag(path);
    // B's centre line is canvas x 650, and A is 100 wide, so with its right edge on that line A
    // starts at 550.
    EXPECT_NEAR(position(a).x(), 550, 1e-3);
    EXPECT_NEAR(position(a).y(), 100, 1e-3);
    // The drag has eleven points, and its moves still add up to a single step.
    EXPECT_EQ(stack->stack().count(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Position Change"));
    EXPECT_FALSE(child(window, "snapLineX")->isVisible());
    // The item's own (red) frame moved with it.
    QQuickItem *handle = call("handle").value<QQuickItem *>();
    for (QQuickItem *each : handle->childItems()) {
        if (each->objectName() == QLatin1String("secondaryFrame")) {
            EXPECT_FALSE(each->isVisible());
        }
    }
    screenshot(window, QStringLiteral("transform-handle-controller"));

    stack->undo();
    EXPECT_NEAR(position(a).x(), 100, 1e-3);
    // The frame follows the model back.
    EXPECT_NEAR(frame()[0], 70, 1e-4);

    // With Shift nothing snaps: 247 viewer pixels are 494 canvas units.
    drag(line(QPointF(95, 72), QPointF(342, 72)), Qt::ShiftModifier);
    EXPECT_NEAR(position(a).x(), 594, 1e-3);
    stack->undo();

    // Through the snap and on beyond the margin, A ends where the pointer
    // left it, not ahead of it by the snap's jump.
    path = line(QPointF(95, 72), QPointF(315, 72));
    path << QPointF(385, 72);
    drag(path);
    // From 95 to 385 are 290 pixels or 580 canvas units, so 680. On the way the snap pulled A
    // ahead by 5 pixels, from 340 to 345; if that were kept, A would end at 690.
    EXPECT_NEAR(position(a).x(), 680, 1e-3);
}

// A press and release without moving the pointer moves nothing, so it must
// leave no step behind; a drag right after is still one step.
TEST_F(TransformHandleControllers, AClickOnASelectedItemRecordsNoStep)
{
    ObjectPointer<TextItem> text(new TextItem(document.data()));
    text->setName(QStringLiteral("Title"));
    text->setSize(QSizeF(100, 50));
    text->insertToParent(sheet.data(), -1, false);
    items.append(text);
    state(text.data())->localTransform()->setPosition(QVector2D(100, 100));
    BaseItem *image = addItem("Image", QRectF(400, 300, 100, 50));
    ASSERT_TRUE(start());

    struct Row
    {
        BaseItem *item;
        BaseItem *alsoSelected;
        const char *kind;
        QPointF centre; // in the viewer: canvas / 2 + (20, 10)
    };
    // One row for each controller kind with its own move handling. The order matters for the last
    // two: the image has moved 20 pixels right by then and spans viewer x 240 to 290, so a press
    // at 245 is still inside it.
    const Row rows[] = {
        {text.data(), nullptr, "text", QPointF(95, 72)},
        {image, nullptr, "image", QPointF(245, 172)},
        {image, text.data(), "multiple", QPointF(245, 172)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.kind);
        if (row.alsoSelected)
            select({row.item, row.alsoSelected});
        else
            select({row.item});
        ASSERT_EQ(call("controllerKind").toString(), QString::fromLatin1(row.kind));
        // Read anew for each row, since the rows before have moved the items.
        const QVector2D start = position(row.item);
        const int before = stack->stack().count();
        // Two clicks, so anything the first one left half open, such as a step begun but not
        // finished, would show in the second.
        drag({row.centre});
        drag({row.centre});
        EXPECT_EQ(stack->stack().count(), before);
        EXPECT_EQ(position(row.item), start);

        // With Shift nothing can snap, so 20 pixels are exactly 40 canvas units. That the drag is
        // recorded at all shows that the clicks before it did not switch recording off.
        drag(line(row.centre, row.centre + QPointF(20, 0)), Qt::ShiftModifier);
        EXPECT_EQ(stack->stack().count(), before + 1);
        EXPECT_EQ(stack->undoText(), QStringLiteral("Position Change"));
        EXPECT_NEAR(position(row.item).x(), start.x() + 40, 1e-3);
    }
}

// Drags the bottom right corner of a free item and reads its size, then tries to move a locked
// item. The position checks matter as much as the size: the opposite corner must stay where it
// was.
TEST_F(TransformHandleControllers, CornersResizeTheItemAndLockedItemsStayPut)
{
    BaseItem *a = addItem("A", QRectF(100, 100, 100, 50));
    BaseItem *locked = addItem("Locked", QRectF(400, 300, 100, 100), true);
    ASSERT_TRUE(start());
    select({a});
    QQuickItem *bottomRight = child(window, "bottomRightHandle");
    // Several controllers may have a handle with a corner of this name, and a search of the whole
    // window could return one that is not in use. So the current handle's direct children are
    // searched, and the search by window serves only as a fallback. It has to run after select(),
    // which decides the current handle.
    const auto visibleCorner = [&]() -> QQuickItem * {
        QQuickItem *handle = call("handle").value<QQuickItem *>();
        for (QQuickItem *each : handle->childItems()) {
            if (each->objectName() == QLatin1String("bottomRightHandle"))
                return each;
        }
        return bottomRight;
    };
    QQuickItem *corner = visibleCorner();
    ASSERT_TRUE(corner);
    const QPointF from = corner->mapToScene(QPointF(corner->width() / 2, corner->height() / 2));
    // Free (the item's handle keeps no aspect): +20 x +10 viewer pixels.
    drag(line(from, from + QPointF(20, 10)));
    auto *image = static_cast<Hueloom::Canvas::ImageItem *>(a);
    // 20 x 10 viewer pixels are 40 x 20 canvas units, so 100 x 50 grows to 140 x 70.
    EXPECT_NEAR(image->size().width(), 140, 1e-3);
    EXPECT_NEAR(image->size().height(), 70, 1e-3);
    EXPECT_NEAR(position(a).x(), 100, 1e-3);
    EXPECT_NEAR(position(a).y(), 100, 1e-3);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Size Change"));
    stack->undo();
    EXPECT_NEAR(image->size().width(), 100, 1e-3);

    // A locked item: the frame says so, a drag moves nothing, no step.
    select({locked});
    QList<double> f = frame();
    ASSERT_EQ(f.size(), 6);
    EXPECT_EQ(f[5], 1.0);
    const int before = stack->stack().count();
    // The press is at the locked item's middle: canvas (450, 350) is viewer (245, 185). The drag
    // therefore does hit the item, and only its lock keeps it in place.
    drag(line(QPointF(20 + 225, 10 + 175), QPointF(400, 400)));
    EXPECT_EQ(position(locked), QVector2D(400, 300));
    EXPECT_EQ(stack->stack().count(), before);
}

// The pointer moves by (40, 30) pixels, which is (80, 60) on the canvas. The left anchor holds x
// at 100, and only the 60 downwards arrive, giving y 160.
TEST_F(TransformHandleControllers, AnItemWithALeftAnchorMovesOnlyUpAndDown)
{
    BaseItem *a = addItem("A", QRectF(100, 100, 100, 50));
    a->createAndAddEdgeAnchor(Hueloom::Canvas::EdgeAnchor::Left);
    ASSERT_TRUE(start());
    select({a});
    drag(line(QPointF(95, 72), QPointF(135, 102)), Qt::ShiftModifier);
    EXPECT_NEAR(position(a).x(), 100, 1e-3);
    EXPECT_NEAR(position(a).y(), 160, 1e-3);
    // An anchored item shows no rotation handle.
    QQuickItem *handle = call("handle").value<QQuickItem *>();
    EXPECT_FALSE(handle->property("showRotationHandle").toBool());
}

// Turns and then moves a selection of two free items and a locked one through their common frame.
// The undo between the two parts brings the items back to their start, so the second part can use
// round numbers again.
TEST_F(TransformHandleControllers, SeveralItemsTurnAboutTheirCommonCentreAndLockedOnesStay)
{
    BaseItem *a = addItem("A", QRectF(0, 0, 100, 100));
    BaseItem *b = addItem("B", QRectF(300, 0, 100, 100));
    // The locked item does not move, but it counts for the frame: without it the box would be only
    // 100 high and the centre of rotation would be (200, 50) instead of (200, 200).
    BaseItem *locked = addItem("Locked", QRectF(150, 300, 100, 100), true);
    ASSERT_TRUE(start());
    select({a, b, locked});
    EXPECT_EQ(call("controllerKind").toString(), QStringLiteral("multiple"));
    // Box 0..400 x 0..400: viewer (20, 10) 200 x 200, centre (120, 110).
    QList<double> f = frame();
    ASSERT_EQ(f.size(), 6);
    EXPECT_NEAR(f[0], 20, 1e-4);
    EXPECT_NEAR(f[2], 200, 1e-4);
    EXPECT_EQ(f[5], 0.0); // a multiple frame is never locked

    QQuickItem *handle = call("handle").value<QQuickItem *>();
    QQuickItem *knob = nullptr;
    // The rotation handle may lie deeper than the direct children, so the whole tree below the
    // current handle is searched by name.
    for (QQuickItem *each : handle->findChildren<QQuickItem *>()) {
        if (each->objectName() == QLatin1String("rotationHandle"))
            knob = each;
    }
    ASSERT_TRUE(knob);
    const QPointF press = knob->mapToScene(QPointF(knob->width() / 2, knob->height() / 2));
    // Straight to the right of the centre: 90 degrees.
    drag({press, QPointF(200, 60), QPointF(300, 110)});
    EXPECT_EQ(stack->undoText(), QStringLiteral("Rotation Change"));
    // A's centre (50, 50) turns 90 degrees about (200, 200) to (350, 50).
    const QRectF boxA = state(a)->worldBoundingBox();
    EXPECT_NEAR(boxA.center().x(), 350, 1e-2);
    EXPECT_NEAR(boxA.center().y(), 50, 1e-2);
    // B's centre (350, 50) is (150, -150) from the common centre. A quarter turn clockwise, with y
    // pointing down, makes that (150, 150), so it lands at (350, 350).
    const QRectF boxB = state(b)->worldBoundingBox();
    EXPECT_NEAR(boxB.center().x(), 350, 1e-2);
    EXPECT_NEAR(boxB.center().y(), 350, 1e-2);
    EXPECT_EQ(position(locked), QVector2D(150, 300));
    EXPECT_NEAR(state(a)->worldTransform()->rotation(), 90, 1e-3);

    const int count = stack->stack().count();
    stack->undo();
    // Undoing moves the stack's index back by one and leaves its count alone, because the step is
    // kept for a redo. So the index shows that one undo took back the turn of both items.
    EXPECT_EQ(stack->stack().index(), count - 1);
    EXPECT_NEAR(state(a)->worldTransform()->rotation(), 0, 1e-3);
    EXPECT_NEAR(state(a)->worldBoundingBox().center().x(), 50, 1e-2);

    // Moving the frame moves every unlocked item by the same amount.
    drag(line(QPointF(70, 60), QPointF(120, 85)), Qt::ShiftModifier);
    EXPECT_NEAR(position(a).x(), 100, 1e-2);
    EXPECT_NEAR(position(a).y(), 50, 1e-2);
    EXPECT_NEAR(position(b).x(), 400, 1e-2);
    EXPECT_EQ(position(locked), QVector2D(150, 300));
    EXPECT_EQ(stack->undoText(), QStringLiteral("Position Change"));
}

// Covers frames that depend on more than one object: the box of a group, which comes from its
// children, and the frame of an item that disappears while it is selected.
TEST_F(TransformHandleControllers, GroupsAreFramedByTheirBoxAndRemovedItemsLeaveNoFrame)
{
    BaseItem *a = addItem("A", QRectF(100, 100, 100, 50));
    BaseItem *b = addItem("B", QRectF(300, 200, 100, 50));
    ASSERT_TRUE(start());
    Hueloom::Canvas::Quick::Helper helper;
    // The grouping is done by the helper directly and only prepares the test. The counted
    // reference keeps the group alive until the end.
    ObjectPointer<BaseItem> group(helper.groupItems({a, b}, sheet.data()));
    ASSERT_TRUE(group);
    select({group.data()});
    EXPECT_EQ(call("controllerKind").toString(), QStringLiteral("group"));
    // Box 100..400 x 100..250: viewer (70, 60) 150 x 75.
    QList<double> f = frame();
    ASSERT_EQ(f.size(), 6);
    EXPECT_NEAR(f[0], 70, 1e-3);
    EXPECT_NEAR(f[1], 60, 1e-3);
    EXPECT_NEAR(f[2], 150, 1e-3);
    EXPECT_NEAR(f[3], 75, 1e-3);

    // Dragging the group moves it; its frame stays around its children.
    drag(line(QPointF(145, 97), QPointF(155, 107)), Qt::ShiftModifier);
    // Reads the child and not the group: 10 pixels are 20 canvas units, so A's box goes from 100
    // to 120 although only its parent was dragged. The frame's left edge goes from 70 to 80 with
    // it.
    EXPECT_NEAR(state(a)->worldBoundingBox().x(), 120, 1e-2);
    EXPECT_NEAR(frame()[0], 80, 1e-3);

    // The selected item goes away while framed: the frame hides, no crash.
    BaseItem *c = addItem("C", QRectF(500, 400, 50, 50));
    select({c});
    ASSERT_EQ(frame().size(), 6);
    // The items list still holds C, so the object lives on; what has to make the frame hide is
    // that C left the sheet.
    c->removeFromParent();
    QTest::qWait(20);
    EXPECT_EQ(frame().size(), 0);
    // Starts where C's frame was, viewer (270, 210). The controller must cope with a drag when its
    // item is no longer there; there is nothing to compare, only a crash to rule out.
    drag(line(QPointF(270, 210), QPointF(300, 230)));
}

// Opens the first menu with real mouse events and then checks the menus of the other kinds without
// opening them, since each is filled in as soon as the selection changes. The four facts compared
// are the menu's item, the number of listed items, the first visible entry and whether it is
// showing.
TEST_F(TransformHandleControllers, ARightClickOpensTheMenuOfTheSelectionsKind)
{
    BaseItem *a = addItem("A", QRectF(100, 100, 100, 50));
    BaseItem *b = addItem("B", QRectF(300, 200, 100, 50));
    ASSERT_TRUE(start());
    select({a});
    // A real right click inside the frame (viewer (95, 72)).
    send(QEvent::MouseButtonPress, QPointF(95, 72), Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, QPointF(95, 72), Qt::RightButton, Qt::NoButton);
    // The menu may come up only after the click has been handled, so the test polls the fourth
    // fact, its visibility, before reading the others.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menuFacts().value(3).toBool(); }));
    QVariantList facts = menuFacts();
    EXPECT_EQ(facts.value(0).value<QObject *>(), a);
    EXPECT_EQ(facts.value(2).toString(), QStringLiteral("Remove Swatch"));
    call("closeMenu");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menuFacts().value(3).toBool(); }));

    // Each kind of selection brings its own menu, set to what is selected.
    Hueloom::Canvas::Quick::Helper helper;
    // B is put into a group of its own, so that A and the group can later serve as a mixed
    // selection of two.
    ObjectPointer<BaseItem> group(helper.groupItems({b}, sheet.data()));
    ASSERT_TRUE(group);
    struct Row
    {
        QList<BaseItem *> selection;
        const char *kind;
        QString firstEntry;
        // The number of items the menu works on, or -1 for a menu that has one item instead of a
        // list. The loop compares the item only in the -1 case.
        int listed;
    };
    const Row rows[] = {{{group.data()}, "group", QStringLiteral("Ungroup"), -1},
                        {{sheet.data()}, "sheet", QStringLiteral("Remove Swatch"), -1},
                        {{a, group.data()}, "multiple", QStringLiteral("Group"), 2}};
    for (const Row &row : rows) {
        QVariantList list;
        for (BaseItem *each : row.selection)
            list.append(QVariant::fromValue<QObject *>(each));
        // Goes round the fixture's select() and its short wait on purpose of the check: the kind
        // and the menu are read right after the call, so both have to be set within it.
        call("select", list);
        EXPECT_EQ(call("controllerKind").toString(), QString::fromLatin1(row.kind));
        facts = menuFacts();
        ASSERT_EQ(facts.size(), 4) << row.kind;
        if (row.listed < 0) {
            EXPECT_EQ(facts.value(0).value<QObject *>(), row.selection.first()) << row.kind;
        }
        EXPECT_EQ(facts.value(1).toInt(), row.listed) << row.kind;
        EXPECT_EQ(facts.value(2).toString(), row.firstEntry) << row.kind;
    }
    // Opened by the viewer (its right click on the sheet).
    call("openMenu");
    ASSERT_TRUE(QTest::qWaitFor([&] { return menuFacts().value(3).toBool(); }));
    screenshot(window, QStringLiteral("transform-handle-menu"));
    call("closeMenu");
    // Only puts the menu away before the window closes, so the result is not checked.
    static_cast<void>(QTest::qWaitFor([&] { return !menuFacts().value(3).toBool(); }));
}

// The two values from dropSwatch say whether the drop was accepted and whether its source was told
// that it is finished. An unlocked item gives true for both; a locked one refuses the drop, and
// then the source is not told either.
TEST_F(TransformHandleControllers, DroppedSwatchesColourUnlockedItemsInOneStep)
{
    BaseItem *a = addItem("A", QRectF(100, 100, 100, 50));
    BaseItem *locked = addItem("Locked", QRectF(400, 300, 100, 100), true);
    ASSERT_TRUE(start());
    ColorAssignment *colors = sheet->workingColors();

    select({a});
    const int before = stack->stack().count();
    EXPECT_EQ(call("dropSwatch", 2).toList(), (QVariantList{true, true}));
    // Slot 0 is where the item's own colour goes; the swatch keeps its index into the palette,
    // here 2.
    Swatch *tint = colors->getObjectSwatchPtr(a, 0);
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->index(), 2);
    EXPECT_EQ(stack->stack().count(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Set Color"));
    stack->undo();
    // The undo must remove the assignment itself. A swatch left behind with some default colour
    // would still count as assigned.
    EXPECT_FALSE(colors->hasObjectSwatchAssigned(a, 0));

    select({locked});
    EXPECT_EQ(call("dropSwatch", 2).toList(), (QVariantList{false, false}));
    EXPECT_FALSE(colors->hasObjectSwatchesAssigned(locked));
    EXPECT_EQ(stack->stack().count(), before + 1);

    // A transparent sheet becomes opaque to show its colour.
    sheet->setTransparent(true);
    select({sheet.data()});
    call("dropSwatch", 1);
    EXPECT_FALSE(sheet->transparent());
    ASSERT_TRUE(colors->getObjectSwatchPtr(sheet.data(), 0));
    EXPECT_EQ(colors->getObjectSwatchPtr(sheet.data(), 0)->index(), 1);
}

// One swatch goes to a mixed selection: two text boxes, a locked one and an image. Only the two
// free text boxes may change, and together they make one step.
TEST_F(TransformHandleControllers, ASwatchOnSeveralItemsColoursTheTextOfEveryUnlockedTextItem)
{
    BaseItem *first = addTextBox("First", QRectF(0, 0, 100, 40));
    BaseItem *second = addTextBox("Second", QRectF(0, 100, 100, 40));
    BaseItem *locked = addTextBox("Locked", QRectF(0, 200, 100, 40), true);
    BaseItem *image = addItem("Image", QRectF(200, 0, 100, 100));
    ASSERT_TRUE(start());
    select({first, second, locked, image});
    ASSERT_EQ(call("controllerKind").toString(), QStringLiteral("multiple"));
    const int before = stack->stack().count();
    QVariant ignored;
    // Invoked directly because applySwatch takes two arguments and the fixture's call() passes
    // just one.
    ASSERT_TRUE(QMetaObject::invokeMethod(viewer, "applySwatch", Q_RETURN_ARG(QVariant, ignored),
                                          Q_ARG(QVariant, QColor(Qt::red)), Q_ARG(QVariant, -1)));
    ColorAssignment *colors = sheet->workingColors();
    for (BaseItem *each : {first, second}) {
        // Text boxes take the colour in slot 1, and slot 0 must stay empty, or the box would be
        // tinted as well as its text.
        ASSERT_TRUE(colors->getObjectSwatchPtr(each, 1)) << each->name().toStdString();
        EXPECT_EQ(colors->getObjectSwatchPtr(each, 1)->color(), QColor(Qt::red));
        EXPECT_FALSE(colors->hasObjectSwatchAssigned(each, 0));
    }
    EXPECT_FALSE(colors->hasObjectSwatchesAssigned(locked));
    EXPECT_FALSE(colors->hasObjectSwatchesAssigned(image));
    EXPECT_EQ(stack->stack().count(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Apply Swatch"));
}

// The folder has three texts, so the index runs from 0 to 2. All three items start at 0, and each
// switch is read back from the item's state, which shows wrapping at either end and that a locked
// item does not take part.
TEST_F(TransformHandleControllers, SwitchingVariantsWrapsAtBothEndsAndSkipsLockedItems)
{
    const ResourceSP folder = addTexts(QStringLiteral("Titles"), {"one", "two", "three"});
    const auto showing = [&](BaseItem *item) {
        // The variant is named by path, the folder's identifier followed by the text's name, so
        // the handle does not need the resource object itself.
        BaseItemState *s = state(item);
        s->source()->setVariant(ResourceHandle(folder->absoluteStringId() + QStringLiteral("/one")));
    };
    BaseItem *a = addTextBox("A", QRectF(0, 0, 100, 40));
    BaseItem *b = addTextBox("B", QRectF(0, 100, 100, 40));
    BaseItem *locked = addTextBox("Locked", QRectF(0, 200, 100, 40), true);
    for (BaseItem *each : {a, b, locked}) {
        // The item gets its folder first; the variant chosen next is one of that folder's texts.
        each->setBrookhold(ResourceHandle(folder));
        showing(each);
    }
    const auto index = [&](BaseItem *item) { return state(item)->source()->effectiveVariantIndex(); };
    ASSERT_EQ(index(a), 0);
    ASSERT_TRUE(start());

    select({a});
    const auto switchTo = [&](const char *direction) {
        // Emits the viewer's signal, the way by which the controllers learn of the request. It
        // runs through directly, so the index can be read on the next line.
        QMetaObject::invokeMethod(viewer, "switchVisibleVariant", Q_ARG(QString, QString::fromLatin1(direction)));
    };
    // Backward from the first is the last; forward from the last the first.
    switchTo("backward");
    EXPECT_EQ(index(a), 2);
    switchTo("forward");
    EXPECT_EQ(index(a), 0);
    switchTo("forward");
    EXPECT_EQ(index(a), 1);

    select({locked});
    switchTo("forward");
    EXPECT_EQ(index(locked), 0);

    // Several items switch together; a locked one among them stays.
    select({a, b, locked});
    switchTo("backward");
    // Each item counts from its own place: A goes from 1 back to 0, while B, still at 0, wraps to
    // 2. The items are not brought to a common index.
    EXPECT_EQ(index(a), 0);
    EXPECT_EQ(index(b), 2);
    EXPECT_EQ(index(locked), 0);
}

// Follows one edit from double click to Escape, checking the editor, the text and the stack at
// each stage, and then the other ways into and out of edit mode. The text object is kept in a
// variable, so what was typed can be read from the resource itself.
TEST_F(TransformHandleControllers, ADoubleClickEditsTheTextAndEscapeStoresItAsOneStep)
{
    if (!OpenGL::ContextProvider::InstancePtr()) {
        OpenGL::ContextProvider::CreateSingleton();
        // Qt notes the provider's own default format; that is no QML warning.
        AppTest::takeWarnings();
    }
    const ResourceSP folder = addChild(projectFolder, QStringLiteral("texts"), ResourceType_Directory);
    TextSP text(new Hueloom::Text());
    text->setText(QStringLiteral("Hello"));
    const ResourceSP resource = addChild(folder, QStringLiteral("a.txt"), ResourceType_Text, text.data());
    ObjectPointer<TextItem> item(new TextItem(document.data()));
    item->setName(QStringLiteral("Title"));
    item->setSize(QSizeF(400, 100));
    item->setBrookhold(ResourceHandle(folder));
    item->insertToParent(sheet.data(), -1, false);
    items.append(item);
    const TextItemStateSP itemState = sheet->workingVariation()->getStateFor<TextItemState>(item.data(), false);
    itemState->source()->setVariant(ResourceHandle(resource));
    itemState->localTransform()->setPosition(QVector2D(100, 100));
    // Half of 400 x 100, so the pivot is the middle of the item.
    itemState->localTransform()->setPivot(QVector2D(200, 50));
    editorViewport = std::make_unique<Hueloom::Canvas::UI::CanvasViewport>();
    editorViewport->setSize(QSizeF(700, 500));
    textEditor = std::make_unique<Hueloom::Canvas::UI::TextItemEditor>(editorViewport.get());
    ASSERT_TRUE(start());
    select({item.data()});
    ASSERT_EQ(call("controllerKind").toString(), QStringLiteral("text"));
    // A condition for what follows: a text that could not be edited in place would not be opened
    // for typing directly.
    ASSERT_TRUE(itemState->isAssetEditable());

    // Canvas (100, 100) 400 x 100 is viewer (70, 60) 200 x 50.
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(120, 80));
    QTest::qWait(20);
    ASSERT_TRUE(call("editMode").toBool());
    EXPECT_EQ(textEditor->currentItemState(), itemState.data());
    // Counted after the double click, so a step made by the click could not be mistaken for one
    // made by typing.
    const int before = stack->stack().count();
    // The cursor goes to the end first, so the result does not depend on where the double click
    // put it or what it selected.
    QTest::keyClick(window, Qt::Key_End);
    for (const QChar each : QStringLiteral(" you"))
        QTest::keyClick(window, each.toLatin1());
    QTest::qWait(20);
    EXPECT_TRUE(text->text().contains(QStringLiteral("Hello you"))) << text->text().toStdString();
    screenshot(window, QStringLiteral("text-handle-editing"));

    QTest::keyClick(window, Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_FALSE(call("editMode").toBool());
    EXPECT_EQ(textEditor->currentItemState(), nullptr);
    // Every keystroke merged into one step (several objects were being edited).
    EXPECT_EQ(stack->stack().count(), before + 1);
    // One undo has to take back all four typed characters and leave the word that was there
    // before.
    stack->undo();
    EXPECT_FALSE(text->text().contains(QStringLiteral("you")));
    EXPECT_TRUE(text->text().contains(QStringLiteral("Hello")));

    // A locked item is not edited; the viewer's edit request edits an unlocked one.
    item->setLocked(true);
    // This goes through the items manager's edit request and not through the mouse, so the lock
    // has to be respected on that way too.
    call("editSelected");
    EXPECT_FALSE(call("editMode").toBool());
    item->setLocked(false);
    call("editSelected");
    EXPECT_TRUE(call("editMode").toBool());
    // Selecting something else ends the edit.
    select({sheet.data()});
    // The editor must let go of the state as soon as the selection changes, with no Escape before
    // it.
    EXPECT_EQ(textEditor->currentItemState(), nullptr);
}

// Follows the link line through its whole life: its ends for an item and for a sheet, its colour
// in the window, and the painter that must be there exactly as long as a linked contact sheet is
// selected. The ends are in canvas units.
TEST_F(TransformHandleControllers, AContactSheetIsLinkedToWhatItShowsByALineOnTheOverlay)
{
    BaseItem *shown = addItem("Shown", QRectF(500, 300, 100, 100));
    ObjectPointer<ContactSheetItem> contactSheet(new ContactSheetItem(document.data()));
    contactSheet->setSize(QSizeF(200, 50));
    contactSheet->insertToParent(sheet.data(), -1, false);
    items.append(contactSheet);
    state(contactSheet.data())->localTransform()->setPosition(QVector2D(100, 100));
    const SheetItemSP other = newSheet();
    other->setSize(QSizeF(800, 400));
    // References find their items by identifier.
    shown->setIdentifier(11);
    contactSheet->setIdentifier(12);
    other->setIdentifier(13);
    contactSheet->setReferencedItem(shown);
    ASSERT_TRUE(start());
    select({contactSheet.data()});
    ASSERT_EQ(call("controllerKind").toString(), QStringLiteral("contactSheet"));
    QQuickItem *handle = call("handle").value<QQuickItem *>();
    EXPECT_TRUE(handle->property("linked").toBool());
    EXPECT_EQ(call("painterCount").toInt(), 1);
    const auto ends = [&] {
        QList<double> result;
        for (const QVariant &each : call("linkEnds").toList())
            result.append(each.toDouble());
        return result;
    };
    // From the near corner of the box, (300, 150), to the item's centre.
    EXPECT_EQ(ends(), (QList<double>{300, 150, 550, 350}));
    // Drawn in the link colour: the middle of the line, viewer (232.5, 135).
    QTest::qWait(50);
    const QImage image = window->grabWindow();
    bool blue = false;
    // The middle falls between two pixels and the line is thin, so a square of 5 x 5 pixels is
    // searched. Blue has to exceed red by more than 20, which a white, grey or black background
    // cannot do.
    for (int dx = -2; dx <= 2 && !blue; ++dx)
        for (int dy = -2; dy <= 2 && !blue; ++dy) {
            const QColor pixel = image.pixelColor(232 + dx, 135 + dy);
            blue = pixel.blue() > pixel.red() + 20;
        }
    EXPECT_TRUE(blue);
    screenshot(window, QStringLiteral("transform-handle-link-line"));

    // The line follows the item it points at; a sheet counts as its whole box.
    state(shown)->localTransform()->setPosition(QVector2D(500, 400));
    EXPECT_EQ(ends(), (QList<double>{300, 150, 550, 450}));
    // The box now covers x 900 to 1100 and y 100 to 150.
    state(contactSheet.data())->localTransform()->setPosition(QVector2D(900, 100));
    contactSheet->setReferencedItem(other.data());
    // The other sheet's state comes from its own variation; the fixture's state() looks only in
    // the first sheet.
    const QRectF otherBox = qobject_cast<BaseItemState *>(other->workingVariation()->getStateFor(other.data()).data())
                                ->worldBoundingBox();
    const QList<double> toSheet = ends();
    ASSERT_EQ(toSheet.size(), 4);
    // The other sheet lies to the right: from the box's right edge to the
    // sheet's left one, level in the middle of their common height.
    ASSERT_GT(otherBox.left(), 1100);
    // The heights 100 to 150 and the sheet's 0 to 400 share 100 to 150, and the middle of that is
    // 125.
    EXPECT_EQ(toSheet, (QList<double>{1100, 125, otherBox.left(), 125}));

    // No reference, or another selection: no line, no painter.
    contactSheet->setReferencedItem(nullptr);
    EXPECT_FALSE(handle->property("linked").toBool());
    EXPECT_EQ(call("painterCount").toInt(), 0);
    contactSheet->setReferencedItem(shown);
    EXPECT_EQ(call("painterCount").toInt(), 1);
    // The shown item has no link of its own. The painter has to go when the contact sheet's
    // controller gives up the selection, although the reference is still set.
    select({shown});
    EXPECT_EQ(call("painterCount").toInt(), 0);
}

// Looks up the cells through the contact sheet's state and aims the mouse at their centres, so the
// test does not depend on how the cells are laid out. Hovering, double clicking and dropping all
// have to find the same cell for the same point.
TEST_F(TransformHandleControllers, AContactSheetFillsTheHoveredCellAndShowsTheDoubleClickedVariation)
{
    const SheetItemSP shown = newSheet();
    shown->setSize(QSizeF(100, 100));
    shown->setIdentifier(21);
    for (int i = 0; i < 4; ++i)
        shown->createAndAddVariation();
    const QList<VariationSP> variations = shown->variations();
    ObjectPointer<ContactSheetItem> contactSheet(new ContactSheetItem(document.data()));
    contactSheet->setIdentifier(22);
    contactSheet->setSize(QSizeF(400, 400));
    contactSheet->insertToParent(sheet.data(), -1, false);
    items.append(contactSheet);
    auto *cells = qobject_cast<ContactSheetItemState *>(state(contactSheet.data()));
    ASSERT_TRUE(cells);
    // viewerPointOfItem() assumes an item at canvas (100, 100), so every point worked out below
    // depends on this position.
    cells->localTransform()->setPosition(QVector2D(100, 100));
    contactSheet->setReferencedItem(shown.data());
    ASSERT_TRUE(start());
    select({contactSheet.data()});
    ASSERT_EQ(call("controllerKind").toString(), QStringLiteral("contactSheet"));
    const auto viewerPoint = [](QPointF itemPoint) { return viewerPointOfItem(itemPoint.x(), itemPoint.y()); };
    const QRectF first = cells->variationRect(variations.at(0).data());
    const QRectF second = cells->variationRect(variations.at(1).data());
    // An empty rectangle would mean that the variation has no cell, and its centre would then be
    // no useful place to point at.
    ASSERT_FALSE(first.isEmpty());

    // The first move enters the frame, the next moves over it.
    const auto hover = [&](QPointF itemPoint) {
        send(QEvent::MouseMove, viewerPoint(itemPoint) + QPoint(1, 1), Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseMove, viewerPoint(itemPoint), Qt::NoButton, Qt::NoButton);
        QTest::qWait(30);
    };
    hover(first.center());
    EXPECT_EQ(call("shapeFills").toInt(), 1);
    screenshot(window, QStringLiteral("contact-sheet-handle-hover"));
    // Between the cells nothing is filled.
    hover(QPointF(2, 2));
    EXPECT_EQ(call("shapeFills").toInt(), 0);

    const int before = stack->stack().count();
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, viewerPoint(second.center()));
    QTest::qWait(30);
    EXPECT_EQ(shown->selectedVariationPtr(), variations.at(1).data());
    EXPECT_EQ(stack->undoText(), QStringLiteral("Select Variation"));
    // More than before, not exactly one more: the click may record something too. The undo text
    // shows that the selection of the variation was the last step.
    EXPECT_GT(stack->stack().count(), before);

    // A swatch on a cell colours the borders, off the cells the background.
    ColorAssignment *colors = sheet->workingColors();
    EXPECT_TRUE(
        call("dropSwatchAt", QVariantList{viewerPoint(first.center()).x(), viewerPoint(first.center()).y()}).toBool());
    // Two slots are told apart here by the position of the drop alone: 2 when it lands on a cell
    // and 3 when it lands beside one.
    EXPECT_TRUE(colors->hasObjectSwatchAssigned(contactSheet.data(), 2));
    call("dropSwatchAt", QVariantList{viewerPoint(QPointF(2, 2)).x(), viewerPoint(QPointF(2, 2)).y()});
    EXPECT_TRUE(colors->hasObjectSwatchAssigned(contactSheet.data(), 3));

    // A locked contact sheet fills nothing.
    contactSheet->setLocked(true);
    // The same point filled a cell earlier, so the lock is the one thing that differs.
    hover(first.center());
    EXPECT_EQ(call("shapeFills").toInt(), 0);
}

// A left click decides which part later actions go to. The test then follows that choice through a
// swatch, the context menu and, once the choice is emptied by a click beside the artwork, a swatch
// on the item as a whole.
TEST_F(TransformHandleControllers, AClickPicksAPartOfArtworkWhichSwatchesAndThePartMenuThenServe)
{
    BaseItem *image = nullptr;
    MultiPartItemState *parts = nullptr;
    ASSERT_TRUE(startOnHalves(image, parts));
    const auto at = &viewerPointOfItem;

    // Item (20, 100) lies in the red half, which covers x 0 to 100 and y 50 to 150. The part's
    // name is the id of that rectangle in the SVG.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at(20, 100));
    QTest::qWait(20);
    EXPECT_EQ(imageEditor->selectedParts(), QStringList{"left"});
    QVariant ignored;
    ASSERT_TRUE(QMetaObject::invokeMethod(viewer, "applySwatch", Q_RETURN_ARG(QVariant, ignored),
                                          Q_ARG(QVariant, QColor(Qt::green)), Q_ARG(QVariant, -1)));
    ASSERT_TRUE(parts->colorForPartId(QStringLiteral("left")));
    EXPECT_EQ(parts->colorForPartId(QStringLiteral("left"))->color(), QColor(Qt::green));
    EXPECT_FALSE(parts->colorForPartId(QStringLiteral("right")));
    // The colour went to the part only; the item's own slot must stay empty while a part is
    // picked.
    EXPECT_FALSE(sheet->workingColors()->hasObjectSwatchAssigned(image, 0));
    EXPECT_EQ(stack->undoText(), QStringLiteral("Part Color Change"));

    // A right click on a picked part opens the part menu, not the item's.
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, at(30, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return call("partMenuShown").toBool(); }));
    // Both menus could answer a right click, so it is checked that the item's menu stayed closed
    // while the part menu opened.
    EXPECT_FALSE(menuFacts().value(3).toBool());
    call("closePartMenu");
    static_cast<void>(QTest::qWaitFor([&] { return !call("partMenuShown").toBool(); }));

    // Off the artwork nothing is picked, and a swatch goes to the tint.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at(20, 20));
    QTest::qWait(20);
    EXPECT_TRUE(imageEditor->selectedParts().isEmpty());
    call("dropSwatch", 2);
    EXPECT_TRUE(sheet->workingColors()->hasObjectSwatchAssigned(image, 0));
    screenshot(window, QStringLiteral("image-handle-parts"));
}

// Drags across the border between two sheets, first one item and then a mixed selection. What must
// hold is the place on the canvas: the owner changes, but the item stays where the pointer dropped
// it.
TEST_F(TransformHandleControllers, ItemsDroppedOverAnotherSheetMoveThereWhereTheyAreSeen)
{
    BaseItem *a = addItem("A", QRectF(100, 100, 100, 50));
    BaseItem *b = addItem("B", QRectF(300, 100, 100, 50));
    BaseItem *locked = addItem("Locked", QRectF(100, 300, 100, 50), true);
    const SheetItemSP other = newSheet();
    other->setSize(QSizeF(800, 600));
    ASSERT_TRUE(start());
    // From here on the viewer reports this sheet for any canvas point beyond x 1050.
    viewer->setProperty("otherSheet", QVariant::fromValue<QObject *>(other.data()));
    const auto otherState = [&](BaseItem *item) {
        return qobject_cast<BaseItemState *>(other->workingVariation()->getStateFor(item).data());
    };
    // An item's state belongs to the variation of the sheet that owns it, so the owner decides
    // where to look. The boxes are in world coordinates and can be compared before and after the
    // move.
    const auto boxOf = [&](BaseItem *item) {
        return item->owningSheetPtr() == other.data() ? otherState(item)->worldBoundingBox()
                                                      : state(item)->worldBoundingBox();
    };

    // One item: dragged by 475 viewer pixels (950 canvas units), the pointer
    // ending at canvas x 1100, beyond the first sheet.
    const int before = stack->stack().count();
    select({a});
    drag(line(QPointF(95, 72), QPointF(570, 72)), Qt::ShiftModifier);
    // The pointer at viewer 570 is canvas (570 - 20) * 2 = 1100, beyond the limit of 1050, so the
    // item changes hands and the viewer's current sheet changes with it.
    EXPECT_EQ(a->owningSheetPtr(), other.data());
    EXPECT_EQ(viewer->property("currentSheet").value<QObject *>(), other.data());
    EXPECT_NEAR(boxOf(a).x(), 1050, 1e-3);
    EXPECT_NEAR(boxOf(a).y(), 100, 1e-3);
    // Position and owner change in the same step, so the one undo below has to restore both.
    EXPECT_EQ(stack->stack().count(), before + 1);
    stack->undo();
    EXPECT_EQ(a->owningSheetPtr(), sheet.data());
    EXPECT_NEAR(boxOf(a).x(), 100, 1e-3);

    // Several: the unlocked ones go together and stay selected.
    viewer->setProperty("currentSheet", QVariant::fromValue<QObject *>(sheet.data()));
    select({a, b, locked});
    // The frame spans canvas 100..400 x 100..350; grabbed inside at canvas
    // (200, 180), away from its corners, and moved by 1000 canvas units.
    drag(line(QPointF(120, 100), QPointF(620, 100)), Qt::ShiftModifier);
    EXPECT_EQ(a->owningSheetPtr(), other.data());
    EXPECT_EQ(b->owningSheetPtr(), other.data());
    EXPECT_EQ(locked->owningSheetPtr(), sheet.data());
    // 500 pixels are 1000 canvas units: A goes from 100 to 1100 and B from 300 to 1300, keeping
    // their distance of 200.
    EXPECT_NEAR(boxOf(a).x(), 1100, 1e-3);
    EXPECT_NEAR(boxOf(b).x(), 1300, 1e-3);
    // The locked item was part of the frame that was dragged, yet it keeps both its sheet and its
    // place.
    EXPECT_EQ(state(locked)->worldBoundingBox().x(), 100);
    EXPECT_EQ(call("controllerKind").toString(), QStringLiteral("multiple"));
    stack->undo();
    EXPECT_EQ(b->owningSheetPtr(), sheet.data());
    EXPECT_NEAR(boxOf(b).x(), 300, 1e-3);
}

// A double click means two different things here. A text that shows another item's property has
// nothing of its own to type into, so its properties open; a text item without any text first gets
// one and is then edited.
TEST_F(TransformHandleControllers, AShownTextOpensItsPropertiesAndAnItemWithoutTextGetsASampleToEdit)
{
    if (!OpenGL::ContextProvider::InstancePtr()) {
        OpenGL::ContextProvider::CreateSingleton();
        AppTest::takeWarnings();
    }
    const ResourceSP folder = addChild(projectFolder, QStringLiteral("texts"), ResourceType_Directory);
    BaseItem *shown = addItem("Shown", QRectF(600, 400, 100, 100));
    shown->setIdentifier(31);
    const auto addText = [&](const QString &name, QPointF at) {
        ObjectPointer<TextItem> text(new TextItem(document.data()));
        text->setName(name);
        text->setSize(QSizeF(400, 100));
        text->setBrookhold(ResourceHandle(folder));
        text->insertToParent(sheet.data(), -1, false);
        items.append(text);
        state(text.data())->localTransform()->setPosition(QVector2D(float(at.x()), float(at.y())));
        return text.data();
    };
    TextItem *dynamic = addText(QStringLiteral("Dynamic"), QPointF(100, 100));
    // The reference finds its item by the identifier 31 within the document, so the shown item was
    // given that number first.
    ObjectPointer<BaseItemReference> reference(new BaseItemReference());
    reference->setTrackedItem(document.data(), 31);
    dynamic->setReferencedItemPtr(reference.data());
    TextItem *empty = addText(QStringLiteral("Empty"), QPointF(100, 300));
    editorViewport = std::make_unique<Hueloom::Canvas::UI::CanvasViewport>();
    editorViewport->setSize(QSizeF(700, 500));
    textEditor = std::make_unique<Hueloom::Canvas::UI::TextItemEditor>(editorViewport.get());
    ASSERT_TRUE(start());

    // Canvas (100, 100) 400 x 100 is viewer (70, 60) 200 x 50.
    select({dynamic});
    ASSERT_TRUE(dynamic->isReferencingItem());
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(120, 80));
    QTest::qWait(20);
    EXPECT_FALSE(call("editMode").toBool());
    EXPECT_EQ(viewer->property("shownTab").toInt(), 14); // the dynamic text tab

    // Canvas (100, 300) is viewer (70, 160).
    select({empty});
    // The folder is set but has nothing in it, so the item has no asset until the double click
    // makes one.
    ASSERT_FALSE(state(empty)->assetPtr());
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(120, 180));
    QTest::qWait(20);
    EXPECT_TRUE(state(empty)->assetPtr());
    EXPECT_TRUE(call("editMode").toBool());
    // The editor must be working on this very state, which shows that the new text was in place
    // before the editing began.
    EXPECT_EQ(textEditor->currentItemState(), state(empty));
    QTest::keyClick(window, Qt::Key_Escape);
}

// The link mark is dragged onto the item the contact sheet is to show: the
// pick is one step, and the contact sheet stays selected with its new line.
// Another contact sheet is refused.
TEST_F(TransformHandleControllers, DraggingTheLinkMarkOntoAnItemMakesTheContactSheetShowIt)
{
    BaseItem *shown = addItem("Shown", QRectF(500, 300, 100, 100));
    BaseItem *picked = addItem("Picked", QRectF(100, 500, 100, 80));
    ObjectPointer<ContactSheetItem> contactSheet(new ContactSheetItem(document.data()));
    ObjectPointer<ContactSheetItem> otherSheet(new ContactSheetItem(document.data()));
    for (ContactSheetItem *each : {contactSheet.data(), otherSheet.data()}) {
        each->setSize(QSizeF(200, 50));
        each->insertToParent(sheet.data(), -1, false);
        items.append(each);
    }
    state(contactSheet.data())->localTransform()->setPosition(QVector2D(100, 100));
    state(otherSheet.data())->localTransform()->setPosition(QVector2D(700, 100));
    shown->setIdentifier(11);
    picked->setIdentifier(12);
    contactSheet->setIdentifier(13);
    otherSheet->setIdentifier(14);
    contactSheet->setReferencedItem(shown);
    ASSERT_TRUE(start());
    select({contactSheet.data()});
    ASSERT_EQ(call("controllerKind").toString(), QStringLiteral("contactSheet"));
    // The mark belongs to the handle of the current controller, so it can be looked up only after
    // the contact sheet is selected. It stays the same object as long as that handle is in use,
    // which is why one lookup serves both picks.
    auto *mark = call("handle").value<QQuickItem *>()->findChild<QQuickItem *>(QStringLiteral("linkIcon"));
    ASSERT_TRUE(mark && mark->isVisible());

    const auto pickOnto = [&](BaseItem *target, QPointF at) { pickFromLinkMark(mark, target, at); };
    const int before = stack->stack().count();
    // Viewer (20 + x / 2, 10 + y / 2): the middle of the picked item.
    pickOnto(picked, QPointF(95, 280));
    EXPECT_EQ(contactSheet->referencedItem(), picked);
    EXPECT_EQ(stack->stack().count(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Pick item to track"));
    // The helper selected the target half way through the drag, so this shows that the selection
    // was given back to the contact sheet when the pick ended.
    EXPECT_EQ(call("controllerKind").toString(), QStringLiteral("contactSheet"));
    EXPECT_EQ(call("painterCount").toInt(), 1);
    // The fourth number is the y of the line's far end: the picked item starts at 500 and is 80
    // high, so its centre is at 540.
    EXPECT_EQ(call("linkEnds").toList().value(3).toDouble(), 540);
    screenshot(window, QStringLiteral("transform-handle-link-pick"));

    pickOnto(otherSheet.data(), QPointF(420, 47));
    // A refused pick leaves the earlier target and the stack as they were, and the contact sheet
    // is selected again all the same.
    EXPECT_EQ(contactSheet->referencedItem(), picked);
    EXPECT_EQ(stack->stack().count(), before + 1);
    EXPECT_EQ(call("controllerKind").toString(), QStringLiteral("contactSheet"));
}

// A text showing an item's name is dragged by its link mark onto another
// item and shows that one's name; a text showing another's is refused.
TEST_F(TransformHandleControllers, DraggingATextsLinkMarkOntoAnItemShowsThatItemsName)
{
    if (!OpenGL::ContextProvider::InstancePtr()) {
        OpenGL::ContextProvider::CreateSingleton();
        AppTest::takeWarnings();
    }
    BaseItem *shown = addItem("Shown", QRectF(600, 400, 100, 100));
    BaseItem *picked = addItem("Picked", QRectF(100, 500, 100, 80));
    shown->setIdentifier(41);
    picked->setIdentifier(42);
    // Both texts track item 41. The first is the one whose mark is dragged, and the second serves
    // as a target that must be refused because it shows another item's name itself.
    const auto addText = [&](const QString &name, QPointF at) {
        ObjectPointer<TextItem> text(new TextItem(document.data()));
        text->setName(name);
        text->setSize(QSizeF(400, 100));
        text->insertToParent(sheet.data(), -1, false);
        items.append(text);
        state(text.data())->localTransform()->setPosition(QVector2D(float(at.x()), float(at.y())));
        auto *reference = new BaseItemReference();
        reference->setTrackedItem(document.data(), 41);
        text->setReferencedItemPtr(reference);
        return text.data();
    };
    TextItem *dynamic = addText(QStringLiteral("Dynamic"), QPointF(100, 100));
    TextItem *other = addText(QStringLiteral("Other"), QPointF(600, 100));
    editorViewport = std::make_unique<Hueloom::Canvas::UI::CanvasViewport>();
    editorViewport->setSize(QSizeF(700, 500));
    textEditor = std::make_unique<Hueloom::Canvas::UI::TextItemEditor>(editorViewport.get());
    ASSERT_TRUE(start());
    select({dynamic});
    ASSERT_EQ(call("controllerKind").toString(), QStringLiteral("text"));
    auto *mark = call("handle").value<QQuickItem *>()->findChild<QQuickItem *>(QStringLiteral("linkIcon"));
    ASSERT_TRUE(mark && mark->isVisible());

    // Viewer (20 + x / 2, 10 + y / 2).
    pickFromLinkMark(mark, other, QPointF(420, 70));
    // The refused pick comes first, while the reference still points at the original item, so any
    // change it made would show here.
    EXPECT_EQ(dynamic->referencedItemPtr()->trackedItem(), shown);
    pickFromLinkMark(mark, picked, QPointF(95, 280));
    ASSERT_TRUE(dynamic->referencedItemPtr());
    EXPECT_EQ(dynamic->referencedItemPtr()->trackedItem(), picked);
    // Only the tracked item changes; the reference must still name the property it shows.
    EXPECT_EQ(dynamic->referencedItemPtr()->trackedProperty(), QStringLiteral("name"));
    EXPECT_EQ(stack->undoText(), QStringLiteral("Pick item to track"));
    EXPECT_EQ(call("controllerKind").toString(), QStringLiteral("text"));
}

// A text kept in another repository is imported into the item's own folder
// before it is typed into; the question decides.
TEST_F(TransformHandleControllers, ATextFromAnotherRepositoryIsImportedWhenTheAnswerIsYes)
{
    if (!OpenGL::ContextProvider::InstancePtr()) {
        OpenGL::ContextProvider::CreateSingleton();
        AppTest::takeWarnings();
    }
    otherRepository = RepositorySP(new Repository());
    otherRepository->setAsset(new MemoryProvider(), false);
    otherRepository->setStringIdentifier(QStringLiteral("Shared"));
    otherRepository->setName(QStringLiteral("Shared"));
    // The Manager is where repositories are looked up by identifier, so the handles made below
    // resolve only once this is done. TearDown() takes it out again.
    otherRepository->insertToParent(&Manager::Instance(), -1, false);
    const ResourceSP sharedFolder
        = addChild(ResourceSP(otherRepository.data()), QStringLiteral("texts"), ResourceType_Directory);
    TextSP text(new Hueloom::Text());
    text->setText(QStringLiteral("Hello"));
    const ResourceSP shared = addChild(sharedFolder, QStringLiteral("a.txt"), ResourceType_Text, text.data());

    ObjectPointer<TextItem> item(new TextItem(document.data()));
    item->setName(QStringLiteral("Title"));
    item->setSize(QSizeF(400, 100));
    item->setBrookhold(ResourceHandle(sharedFolder));
    item->insertToParent(sheet.data(), -1, false);
    items.append(item);
    const TextItemStateSP itemState = sheet->workingVariation()->getStateFor<TextItemState>(item.data(), false);
    itemState->source()->setVariant(ResourceHandle(shared));
    itemState->localTransform()->setPosition(QVector2D(100, 100));
    itemState->localTransform()->setPivot(QVector2D(200, 50));
    editorViewport = std::make_unique<Hueloom::Canvas::UI::CanvasViewport>();
    editorViewport->setSize(QSizeF(700, 500));
    textEditor = std::make_unique<Hueloom::Canvas::UI::TextItemEditor>(editorViewport.get());
    ASSERT_TRUE(start());
    select({item.data()});
    // The text lies outside the project, so it cannot be typed into directly. This is what makes
    // the double click ask instead of opening the editor.
    ASSERT_FALSE(itemState->isAssetEditable());

    // Canvas (100, 100) is viewer (70, 60); the box is answered as it shows.
    const auto doubleClickAnswering = [&](QMessageBox::StandardButton answer) {
        QString shown;
        // The timer is set before the click, because a modal box runs its own event loop and the
        // double click may not return until it is answered. The callback writes to a local
        // variable by reference, so the wait of 300 ms after the click, longer than the timer's
        // 200, also keeps that variable alive until the callback has run. If no box comes up, the
        // result is empty and the comparison with the question fails.
        QTimer::singleShot(200, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown = box->windowTitle() + QLatin1Char('|') + box->text();
                box->button(answer)->click();
            }
        });
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(120, 80));
        QTest::qWait(300);
        return shown;
    };
    const QString question
        = QStringLiteral("Import an external asset?|Do you want to import this asset and make it editable?");
    // What the clicks themselves record is not the import's.
    const auto stepsOtherThanClicks = [&] {
        QStringList labels;
        for (int i = 0; i < stack->stack().count(); ++i) {
            if (stack->stack().text(i) != QStringLiteral("Position Change"))
                labels.append(stack->stack().text(i));
        }
        return labels;
    };
    // After No, everything the import would touch must be unchanged: the variant, the folder, the
    // item's own folder, which does not exist yet, and the list of steps.
    EXPECT_EQ(doubleClickAnswering(QMessageBox::No), question);
    EXPECT_FALSE(call("editMode").toBool());
    EXPECT_EQ(itemState->variant().resource(), shared);
    EXPECT_EQ(item->brookhold().resource(), sharedFolder);
    EXPECT_TRUE(item->embeddedSource().stringIdentifier().isEmpty());
    EXPECT_EQ(position(item.data()), QVector2D(100, 100));
    EXPECT_EQ(stepsOtherThanClicks(), QStringList());

    EXPECT_EQ(doubleClickAnswering(QMessageBox::Yes), question);
    ASSERT_TRUE(call("editMode").toBool());
    EXPECT_TRUE(itemState->isAssetEditable());
    // After Yes, the item reads from its own embedded folder, and the imported text lies directly
    // in it.
    EXPECT_EQ(item->brookhold().stringIdentifier(), item->embeddedSource().stringIdentifier());
    const ResourceSP imported = itemState->variant().resource();
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->parentResource(), item->embeddedSource().resource());
    // A copy: typing changes the item's own text, never the shared one.
    QTest::keyClick(window, Qt::Key_End);
    QTest::keyClick(window, '!');
    QTest::qWait(20);
    // The shared text is the object created at the top, so reading it shows whether the typing
    // went to the original.
    EXPECT_EQ(text->text(), QStringLiteral("Hello"));
    const auto *own = qobject_cast<const Hueloom::Text *>(itemState->assetPtr());
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->text().contains(QStringLiteral("Hello!"))) << own->text().toStdString();
    QTest::keyClick(window, Qt::Key_Escape);
    // The engine does not own the copy: a collection leaves it with the item.
    m_engine->collectGarbage();
    QTest::qWait(20);
    EXPECT_EQ(itemState->assetPtr(), own);
    EXPECT_EQ(position(item.data()), QVector2D(100, 100));
    // The import is one step of its own, before the edit's.
    const QStringList labels = stepsOtherThanClicks();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first(), QStringLiteral("Variant Addition"));
    // Typing must not import again, so the label appears once in the whole list.
    EXPECT_EQ(labels.count(QStringLiteral("Variant Addition")), 1);
}

// Calls the import directly for four cases: a text that is already the project's, a variant that
// does not exist, no item at all, and a link kept elsewhere that points at a project text. The
// first three must change nothing; the last must produce a link and not a copy.
TEST_F(TransformHandleControllers, ImportingLeavesOwnTextsAndMissingOnesAloneAndLinksAnOwnAsset)
{
    const ResourceSP folder = addTexts(QStringLiteral("texts"), {QStringLiteral("Own")});
    const ResourceSP own = folder->childResources().first();
    otherRepository = RepositorySP(new Repository());
    otherRepository->setAsset(new MemoryProvider(), false);
    otherRepository->setStringIdentifier(QStringLiteral("Shared"));
    otherRepository->setName(QStringLiteral("Shared"));
    otherRepository->insertToParent(&Manager::Instance(), -1, false);
    const ResourceSP sharedFolder
        = addChild(ResourceSP(otherRepository.data()), QStringLiteral("links"), ResourceType_Directory);
    auto *link = new Link();
    // The link is stored in the shared repository but points at the project's own text by its full
    // identifier.
    link->setLinkTarget(own->absoluteStringId());
    const ResourceSP sharedLink = addChild(sharedFolder, QStringLiteral("own.link"), ResourceType_Link, link);

    const auto addText = [&](const ResourceSP &source, const ResourceHandle &variant) {
        ObjectPointer<TextItem> text(new TextItem(document.data()));
        text->setSize(QSizeF(100, 50));
        text->setBrookhold(ResourceHandle(source));
        text->insertToParent(sheet.data(), -1, false);
        items.append(text);
        state(text.data())->source()->setVariant(variant);
        return text.data();
    };
    TextItem *ownText = addText(folder, ResourceHandle(own));
    TextItem *missing = addText(sharedFolder, ResourceHandle(QStringLiteral("Shared/links/gone.txt")));
    TextItem *linked = addText(sharedFolder, ResourceHandle(sharedLink));
    ASSERT_TRUE(start());
    // These conditions tell the cases apart. For the linked item, the asset at the end of the link
    // is editable while the variant, the link itself, is not, so it is the variant that calls for
    // an import.
    ASSERT_TRUE(state(ownText)->isVariantEditable() && state(ownText)->isAssetEditable());
    ASSERT_TRUE(state(linked)->isAssetEditable());
    ASSERT_FALSE(state(linked)->isVariantEditable());

    const int steps = stack->stack().count();
    for (TextItem *each : {ownText, missing}) {
        // Identifiers are compared as strings, which works for the missing text too, where there
        // is no resource to compare.
        const QString source = each->brookhold().stringIdentifier();
        const QString variant = state(each)->variant().stringIdentifier();
        call("importVariant", QVariant::fromValue<QObject *>(each));
        EXPECT_EQ(each->brookhold().stringIdentifier(), source);
        EXPECT_EQ(state(each)->variant().stringIdentifier(), variant);
        EXPECT_TRUE(each->embeddedSource().stringIdentifier().isEmpty());
    }
    call("importVariant", QVariant::fromValue<QObject *>(nullptr));
    // Nothing was undone in between, so an equal count means that none of the three calls recorded
    // a step.
    EXPECT_EQ(stack->stack().count(), steps);

    // The asset is the project's already: the item's own folder links to it.
    call("importVariant", QVariant::fromValue<QObject *>(linked));
    EXPECT_EQ(linked->brookhold().stringIdentifier(), linked->embeddedSource().stringIdentifier());
    const ResourceSP variant = state(linked)->variant().resource();
    ASSERT_TRUE(variant);
    EXPECT_EQ(variant->parentResource(), linked->embeddedSource().resource());
    EXPECT_EQ(variant->resourceType(), ResourceType_Link);
    // Followed to its end, the new link in the item's folder leads to the same text object, so
    // editing it still changes the project's one text.
    EXPECT_EQ(variant->referenceFinalTarget(), own);
    EXPECT_TRUE(state(linked)->isVariantEditable());
    EXPECT_EQ(stack->stack().count(), steps + 1);
}

// Each control of the toolbar is worked through its signal or property, as the toolbar itself is
// hidden and cannot be clicked. A table gives the change, the way to read it back and the expected
// value, and every row goes through change, undo and redo.
TEST_F(TransformHandleControllers, TheTextHandlesHiddenToolbarChangesTheFontOneStepAChange)
{
    ObjectPointer<TextItem> item(new TextItem(document.data()));
    item->setName(QStringLiteral("Title"));
    item->setSize(QSizeF(400, 100));
    item->insertToParent(sheet.data(), -1, false);
    items.append(item);
    sheet->workingVariation()->addMissingObjects();
    ASSERT_TRUE(start());
    select({item.data()});
    ASSERT_EQ(call("controllerKind").toString(), QStringLiteral("text"));
    auto *toolbar = child<QQuickItem>(window, "textEditToolbar");
    ASSERT_TRUE(toolbar);
    EXPECT_FALSE(toolbar->isVisible());
    EXPECT_FALSE(toolbar->property("visible").toBool());
    // Hidden but enabled: the enabled state is what the lock switches off further down.
    EXPECT_TRUE(toolbar->isEnabled());

    QObject *fontCombo = child<QObject>(window, "textEditFont");
    ASSERT_TRUE(fontCombo);
    const QStringList fonts = fontCombo->property("model").toStringList();
    QString family;
    for (const QString &each : fonts) {
        // The family needs a space, to show the quoting, and has to differ from the current one,
        // or choosing it would change nothing and record no step. The choice depends on the fonts
        // installed, so the test stops with a message when there is none.
        if (each.contains(QLatin1Char(' ')) && each != item->effectiveFontFamily()) {
            family = each;
            break;
        }
    }
    ASSERT_FALSE(family.isEmpty()) << "no installed font family with a space";
    const auto emitOn = [&](const char *name, const char *signal, QGenericArgument argument = QGenericArgument()) {
        QObject *control = child<QObject>(window, name);
        // A fatal assertion leaves only this lambda, not the test. The row's own checks then fail
        // as well and name the control by its label.
        ASSERT_TRUE(control) << name;
        ASSERT_TRUE(QMetaObject::invokeMethod(control, signal, argument)) << name;
    };
    const QColor red(Qt::red);
    const int familyIndex = int(fonts.indexOf(family));
    struct Case
    {
        const char *what;
        std::function<void()> change;
        std::function<QVariant()> read;
        QVariant expected;
    };
    const QList<Case> cases = {
        {"bold", [&] { emitOn("textEditBold", "clicked"); }, [&] { return QVariant(item->fontBold()); }, true},
        {"italic", [&] { emitOn("textEditItalic", "clicked"); }, [&] { return QVariant(item->fontItalic()); }, true},
        {"underline", [&] { emitOn("textEditUnderline", "clicked"); }, [&] { return QVariant(item->fontUnderline()); },
         true},
        {"size", [&] { child<QObject>(window, "textEditSize")->setProperty("value", 24.0); },
         [&] { return QVariant(double(item->fontPointSize())); }, 24.0},
        // A family with a space is stored quoted, as the Text tab stores it.
        {"family", [&] { emitOn("textEditFont", "activated", Q_ARG(int, familyIndex)); },
         [&] { return QVariant(item->fontFamily()); }, QStringLiteral("'%1'").arg(family)},
        {"colour", [&] { emitOn("textEditColor", "colorAccepted", Q_ARG(QColor, red)); },
         [&] {
             const auto *swatch = sheet->workingColors()->getObjectSwatchPtr(item.data(), 1);
             return swatch ? QVariant(swatch->color()) : QVariant();
         },
         red},
    };
    for (const Case &each : cases) {
        const QVariant before = each.read();
        const int steps = stack->stack().count();
        each.change();
        QTest::qWait(10);
        EXPECT_EQ(each.read(), each.expected) << each.what;
        EXPECT_EQ(stack->stack().count(), steps + 1) << each.what;
        stack->undo();
        EXPECT_EQ(each.read(), before) << each.what;
        // The change is left in place after the redo, so the rows build on each other. The checks
        // on the locked item at the end count on the text still being bold and red.
        stack->redo();
        EXPECT_EQ(each.read(), each.expected) << each.what;
    }
    // The size field follows a change made elsewhere, and showing it writes
    // nothing of its own.
    const int steps = stack->stack().count();
    item->setFontPointSize(30);
    QTest::qWait(10);
    EXPECT_EQ(child<QObject>(window, "textEditSize")->property("value").toDouble(), 30.0);
    // The one step comes from setting the size on the item. The field showing 30 must not write
    // the value back, which would add a second step.
    EXPECT_EQ(stack->stack().count(), steps + 1);

    // A locked item's toolbar is off and changes nothing.
    item->setLocked(true);
    EXPECT_FALSE(toolbar->isEnabled());
    const int lockedSteps = stack->stack().count();
    // The signals are sent even though the toolbar is disabled, so the handlers behind them have
    // to refuse on their own. A bold click that got through would turn the bold text back to
    // normal.
    emitOn("textEditBold", "clicked");
    emitOn("textEditColor", "colorAccepted", Q_ARG(QColor, QColor(Qt::blue)));
    EXPECT_TRUE(item->fontBold());
    EXPECT_EQ(sheet->workingColors()->getObjectSwatchPtr(item.data(), 1)->color(), red);
    EXPECT_EQ(stack->stack().count(), lockedSteps);
}

// Drops at a position, without a click before it, so the part has to be found from the drop's own
// coordinates. The three drops are on a part, beside the artwork and on a part of a locked item.
TEST_F(TransformHandleControllers, ASwatchDroppedOnAPartOfArtworkColoursThatPartAndElsewhereTheTint)
{
    BaseItem *image = nullptr;
    MultiPartItemState *parts = nullptr;
    ASSERT_TRUE(startOnHalves(image, parts));
    const auto at = [](double x, double y) {
        const QPoint point = viewerPointOfItem(x, y);
        return QVariantList{point.x(), point.y()};
    };
    ColorAssignment *colors = sheet->workingColors();

    // On the right half: that part is picked and coloured in one step.
    int before = stack->stack().count();
    // Item (150, 100) lies in the blue half, x 100 to 200 and y 50 to 150.
    EXPECT_TRUE(call("dropSwatchAt", at(150, 100)).toBool());
    EXPECT_EQ(imageEditor->selectedParts(), QStringList{"right"});
    ASSERT_TRUE(parts->colorForPartId(QStringLiteral("right")));
    EXPECT_FALSE(parts->colorForPartId(QStringLiteral("left")));
    EXPECT_FALSE(colors->hasObjectSwatchAssigned(image, 0));
    // The drop both picks the part and colours it, but only the colour is a step.
    EXPECT_EQ(stack->stack().count(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Part Color Change"));

    // Off the artwork it is the item's tint.
    before = stack->stack().count();
    // The right half is still picked from the drop before. The place of this drop decides, not the
    // earlier choice, so the colour goes to the item's slot 0.
    EXPECT_TRUE(call("dropSwatchAt", at(20, 20)).toBool());
    EXPECT_TRUE(colors->hasObjectSwatchAssigned(image, 0));
    EXPECT_FALSE(parts->colorForPartId(QStringLiteral("left")));
    EXPECT_EQ(stack->stack().count(), before + 1);

    // A locked item takes no drop.
    image->setLocked(true);
    before = stack->stack().count();
    // Item (50, 100) is in the left half, which has no colour yet, so a drop that got past the
    // lock would show there.
    EXPECT_FALSE(call("dropSwatchAt", at(50, 100)).toBool());
    EXPECT_FALSE(parts->colorForPartId(QStringLiteral("left")));
    EXPECT_EQ(stack->stack().count(), before);
}

} // namespace
