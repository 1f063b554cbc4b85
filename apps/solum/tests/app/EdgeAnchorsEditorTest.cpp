// The on-canvas edge anchor editor in a small viewer stand-in (identity
// camera: one canvas unit is one viewer pixel), driven by real mouse and
// key events under Xvfb.
#include "CanvasViewerTestSupport.h"

#include "model/canvas/items/obimageitem.h"
#include "model/canvas/obedgeanchor.h"
#include "model/canvas/obtransform.h"
#include "ui/canvas/UndoStack.h"

#include <QJSEngine>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QUndoStack>
#include <QVector2D>

namespace {

using namespace CanvasTest;
using Hueloom::Canvas::EdgeAnchor;

// Drives the edge anchor editor through a QML scene and compares what is on screen with the canvas
// items behind it. A test adds items, start() loads the scene and hands the listed objects to the
// QML manager, and drag() or send() then delivers window events by hand. Results are read in two
// places: the anchors and world boxes of the items, and the overlay's QML items, which are found
// by object name. Items and starting states such as rotation and lock are set before start(), and
// a wait follows each action so that queued work is done before the next check.
const QByteArray kImports = "import Hueloom.Canvas.Managers 2.0 as Managers\n";

// The tests set mode as a bare number, so 0 and 7 there must match kModeSelect and kModeAnchoring
// here. The manager is made in Component.onCompleted, which means update() and updateSelected()
// can be called only once the component has finished loading. askForAnchor() returns a bool and
// not the anchor, so no script variable keeps a reference to it.
const QByteArray kViewer = R"(
Item {
    id: canvasViewer
    objectName: "viewer"
    anchors.fill: parent
    property matrix4x4 camera: Qt.matrix4x4()
    property matrix4x4 projection: Qt.matrix4x4()
    readonly property int kModeSelect: 0
    readonly property int kModeAnchoring: 7
    property int mode: kModeAnchoring
    property var manager: null
    property var undoStack: null
    Item {
        id: overlay
        objectName: "canvasOverlay"
        anchors.fill: parent
    }
    function loadComponent(url) { return Qt.createComponent(url) }
    Component.onCompleted: manager = new Managers.AnchorsManager.AnchorsManager(canvasViewer, overlay)
    function update(items) { manager.update(items) }
    function updateSelected(items) { manager.updateSelected(items) }
    // Asks the item for its anchor as the properties panels do, and lets go.
    function askForAnchor(item, edge) { return item.getEdgeAnchorPtr(edge) !== null }
}
)";

// The document is listed in the project only where a test needs the undo
// stack.
class EdgeAnchorsEditorTest : public CanvasViewerTest::CanvasItemsFixture
{
protected:
    // The sheet is 600 wide, which the tests at its right edge rely on: an item from 470 to 570
    // leaves a gap of 30.
    EdgeAnchorsEditorTest()
        : CanvasItemsFixture(QSizeF(600, 400), false)
    {
    }
    // Returns null when the scene did not load or has no viewer, so callers assert on the result
    // before they use it. An empty list is allowed and leaves the manager without anchoring items.
    QObject *start(const QList<QObject *> &anchoring)
    {
        sheet->workingVariation()->addMissingObjects();
        window = load(kViewer, 700, 500, kImports);
        QObject *viewer = window ? child<QObject>(window, "viewer") : nullptr;
        if (viewer)
            call(viewer, "update", anchoring);
        // The wait runs the event loop, so that work queued by the update is done before a test
        // looks for overlay items.
        QTest::qWait(20);
        return viewer;
    }
    // The QML functions have untyped parameters, which the meta-object system sees as QVariant.
    // The list is therefore wrapped in a QVariant of its own and arrives in QML as one array
    // argument.
    static void call(QObject *viewer, const char *method, const QList<QObject *> &objects)
    {
        QVariantList list;
        for (QObject *each : objects)
            list.append(QVariant::fromValue(each));
        EXPECT_TRUE(QMetaObject::invokeMethod(viewer, method, Q_ARG(QVariant, QVariant(list)))) << method;
    }
    // Delivers the event synchronously. The position is in window coordinates, which equal canvas
    // coordinates here. The button is the one that changed and is NoButton for a move; the buttons
    // are those still held, so a release leaves out the button just let go.
    void send(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, pos, window->mapToGlobal(pos.toPoint()), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
    }
    // Moves in equal steps and ends exactly on the target, since the last step has i equal to
    // steps. From (200, 130) to (230, 130) the eight moves are 3.75 pixels apart. The moves in
    // between make it a drag and not a jump.
    void drag(QPointF from, QPointF to, int steps = 8)
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= steps; ++i)
            send(QEvent::MouseMove, from + (to - from) * (double(i) / steps), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QTest::qWait(20);
    }
    // Read anew on each call, so a test that needs the box from before a change has to store it
    // first.
    QRectF worldBox(BaseItem *item) { return state(item)->worldBoundingBox(); }
    // Undefined falls to the default and gives the centre of the box, which the first test uses as
    // a starting point away from every edge.
    static QPointF edgeMiddle(const QRectF &box, EdgeAnchor::Edge edge)
    {
        switch (edge) {
        case EdgeAnchor::Top:
            return QPointF(box.center().x(), box.top());
        case EdgeAnchor::Right:
            return QPointF(box.right(), box.center().y());
        case EdgeAnchor::Bottom:
            return QPointF(box.center().x(), box.bottom());
        case EdgeAnchor::Left:
            return QPointF(box.left(), box.center().y());
        default:
            return box.center();
        }
    }
    // Visible items of a name under the overlay, in creation order.
    QList<QQuickItem *> visibleNamed(const QString &name)
    {
        QList<QQuickItem *> found;
        // The search starts at the window's content item and so covers the whole scene. The result
        // holds plain pointers, so ask again after anything that may rebuild the overlay.
        collect(window->contentItem(), name, found);
        return found;
    }
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        // For a QQuickItem, isVisible() takes the ancestors into account, so an item under a
        // hidden parent is left out although the walk still reaches it.
        if (item->objectName() == name && item->isVisible())
            found.append(item);
        for (QQuickItem *each : item->childItems())
            collect(each, name, found);
    }
};

// A ends at x 200 and B starts at 230, which gives the offset of 30 for right onto left. For
// bottom onto bottom the offset is 180 - 160 = 20.
TEST_F(EdgeAnchorsEditorTest, DraggingACircleOntoAnEdgeAnchorsOnlyMatchingEdges)
{
    BaseItem *a = addItem("A", QRectF(100, 100, 100, 60));
    BaseItem *b = addItem("B", QRectF(230, 80, 120, 100));
    ASSERT_TRUE(start({a, b, sheet.data()}));
    const QRectF boxA = worldBox(a), boxB = worldBox(b);
    // Checks the layout itself first, so that a wrong starting gap is not mistaken for a wrong
    // offset.
    ASSERT_DOUBLE_EQ(boxB.left() - boxA.right(), 30);

    // From A's edge onto one of B's: only the same or the opposite edge takes it.
    struct Case
    {
        EdgeAnchor::Edge from, onto;
        bool accepted;
        float offset;
    };
    // The cases run in order on the same two items, so accepted anchors pile up. The boxes were
    // read once before the loop, and the later drags still start on A's edges only because a new
    // anchor leaves A where it is.
    for (const Case &c :
         {Case{EdgeAnchor::Right, EdgeAnchor::Left, true, 30}, Case{EdgeAnchor::Top, EdgeAnchor::Right, false, 0},
          Case{EdgeAnchor::Bottom, EdgeAnchor::Bottom, true, float(boxB.bottom() - boxA.bottom())},
          Case{EdgeAnchor::Undefined, EdgeAnchor::Left, false, 0}}) {
        drag(edgeMiddle(boxA, c.from), edgeMiddle(boxB, c.onto));
        // Undefined names no edge to ask for. That an anchor was not made by that drag shows in
        // the count after the loop.
        EdgeAnchor *anchor = c.from == EdgeAnchor::Undefined ? nullptr : a->getEdgeAnchorPtr(c.from);
        EXPECT_EQ(anchor != nullptr, c.accepted) << c.from << " onto " << c.onto;
        if (!anchor || !c.accepted)
            continue;
        EXPECT_EQ(anchor->targetItem(), b);
        EXPECT_EQ(anchor->targetEdge(), c.onto);
        EXPECT_FLOAT_EQ(anchor->offset(), c.offset);
    }
    // Two accepted cases, two anchors: a stray one from a refused drag would show here even if it
    // sat on an edge that was not asked about.
    ASSERT_EQ(a->edgeAnchors().size(), 2);
    EXPECT_EQ(a->getEdgeAnchorPtr(EdgeAnchor::Right)->name(), QStringLiteral("[A]_[Right]"));
    EXPECT_EQ(a->getEdgeAnchorPtr(EdgeAnchor::Bottom)->name(), QStringLiteral("[A]_[Bottom]"));
    // Creating the anchor at the current gap moves nothing.
    EXPECT_EQ(worldBox(a), boxA);
    // No drag line is left behind.
    EXPECT_TRUE(visibleNamed(QStringLiteral("anchorDragLine")).isEmpty());

    // A drop on the item's own edges is ignored.
    drag(edgeMiddle(boxA, EdgeAnchor::Left), edgeMiddle(boxA, EdgeAnchor::Right));
    EXPECT_FALSE(a->getEdgeAnchorPtr(EdgeAnchor::Left));

    // Moving B now moves A along.
    state(b)->localTransform()->setPosition(QVector2D(float(boxB.x() + 50), float(boxB.y())));
    // With numbers: B's left edge goes from 230 to 280, and A's right edge follows to 280 - 30 =
    // 250.
    EXPECT_DOUBLE_EQ(worldBox(a).right(), boxB.left() + 50 - 30);
    QTest::qWait(20);
    screenshot(window, QStringLiteral("edge-anchors-editor"));
}

// Ties right edge to right edge, so the offset is the distance from the item's edge inwards from
// the sheet's: 600 - 570 = 30.
TEST_F(EdgeAnchorsEditorTest, AnchorToTheSheetsRightEdgeFollowsTheSheetAsItGrows)
{
    BaseItem *a = addItem("A", QRectF(470, 100, 100, 60));
    ASSERT_TRUE(start({a, sheet.data()}));
    const QRectF sheetBox = worldBox(sheet.data());
    ASSERT_DOUBLE_EQ(sheetBox.right() - worldBox(a).right(), 30);

    drag(edgeMiddle(worldBox(a), EdgeAnchor::Right), edgeMiddle(sheetBox, EdgeAnchor::Right));
    EdgeAnchor *anchor = a->getEdgeAnchorPtr(EdgeAnchor::Right);
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->name(), QStringLiteral("[A]_[Right]"));
    EXPECT_EQ(anchor->targetItem(), sheet.data());
    EXPECT_FLOAT_EQ(anchor->offset(), 30);

    sheet->setSize(QSizeF(640, 400));
    // The expected place is taken from the sheet's new box, so only the distance of 30 is fixed.
    // The unchanged width shows that the item is moved and not stretched towards the edge.
    EXPECT_DOUBLE_EQ(worldBox(a).right(), worldBox(sheet.data()).right() - 30);
    EXPECT_DOUBLE_EQ(worldBox(a).width(), 100);

    // The offset editor on the line writes back to the anchor.
    const QList<QQuickItem *> editors = visibleNamed(QStringLiteral("anchorOffsetEditor"));
    ASSERT_EQ(editors.size(), 1);
    EXPECT_TRUE(editors.first()->isEnabled());
    EXPECT_DOUBLE_EQ(editors.first()->property("value").toDouble(), 30);
    // Raises slideValueChanged by name in place of a mouse drag. Going from 30 to 20 brings A's
    // right edge 10 nearer to the sheet's.
    QMetaObject::invokeMethod(editors.first(), "slideValueChanged", Q_ARG(double, 20));
    EXPECT_FLOAT_EQ(anchor->offset(), 20);
    EXPECT_DOUBLE_EQ(worldBox(a).right(), worldBox(sheet.data()).right() - 20);
}

TEST_F(EdgeAnchorsEditorTest, RotatedAndLockedItemsOfferNoHandles)
{
    BaseItem *rotated = addItem("Rotated", QRectF(100, 100, 100, 60));
    BaseItem *locked = addItem("Locked", QRectF(300, 100, 100, 60));
    // Rotation and lock are set before start(), so the editor meets the items in that state when
    // it first builds its handles.
    state(rotated)->worldTransform()->setRotation(20);
    locked->setLocked(true);
    ASSERT_TRUE(start({rotated, locked, sheet.data()}));

    // Circles only on the locked item's neighbours: none on it, none on the
    // rotated item, none on the sheet.
    EXPECT_TRUE(visibleNamed(QStringLiteral("circleRight")).isEmpty());
    // Edges for the locked item and the sheet; the rotated item shows its button.
    EXPECT_EQ(visibleNamed(QStringLiteral("edgeTop")).size(), 2);
    const QList<QQuickItem *> buttons = visibleNamed(QStringLiteral("resetRotationButton"));
    ASSERT_EQ(buttons.size(), 1);
    screenshot(window, QStringLiteral("edge-anchors-rotated"));

    const QPoint press = centre(buttons.first());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, press);
    QTest::qWait(20);
    // Once the rotation is 0 the item counts as an ordinary one. It gains its circles, and its
    // edges join those of the locked item and the sheet, which takes edgeTop from 2 to 3.
    EXPECT_FLOAT_EQ(state(rotated)->worldTransform()->rotation(), 0);
    EXPECT_TRUE(visibleNamed(QStringLiteral("resetRotationButton")).isEmpty());
    EXPECT_EQ(visibleNamed(QStringLiteral("circleRight")).size(), 1);
    EXPECT_EQ(visibleNamed(QStringLiteral("edgeTop")).size(), 3);

    // A locked item's anchor keeps a disabled offset editor.
    EdgeAnchor *anchor = locked->createAndAddEdgeAnchor(EdgeAnchor::Left);
    anchor->setTargetItem(rotated);
    anchor->setTargetEdge(EdgeAnchor::Right);
    anchor->setOffset(float(worldBox(locked).left() - worldBox(rotated).right()));
    QTest::qWait(20);
    const QList<QQuickItem *> editors = visibleNamed(QStringLiteral("anchorOffsetEditor"));
    ASSERT_EQ(editors.size(), 1);
    EXPECT_FALSE(editors.first()->isEnabled());
}

// The anchor exists before the scene loads and start() gets an empty list, so the lines come from
// updateSelected() alone. A ends at 200 and B starts at 260, so the offset and the line's width
// are both 60.
TEST_F(EdgeAnchorsEditorTest, SelectedItemsLinesAreFaintOutsideTheModeAndDeleteRemovesThemInside)
{
    BaseItem *a = addItem("A", QRectF(100, 100, 100, 60));
    BaseItem *b = addItem("B", QRectF(260, 100, 100, 60));
    EdgeAnchor *anchor = a->createAndAddEdgeAnchor(EdgeAnchor::Right);
    anchor->setTargetItem(b);
    anchor->setTargetEdge(EdgeAnchor::Left);
    anchor->setOffset(60);
    QObject *viewer = start({});
    ASSERT_TRUE(viewer);
    viewer->setProperty("mode", 0);
    call(viewer, "updateSelected", {a});
    QTest::qWait(20);

    QList<QQuickItem *> lines = visibleNamed(QStringLiteral("anchorLine"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines.first()->opacity(), 0.25);
    EXPECT_NEAR(lines.first()->width(), 60, 1e-4);
    EXPECT_FALSE(lines.first()->isEnabled());
    EXPECT_TRUE(visibleNamed(QStringLiteral("anchorOffsetEditor")).isEmpty());
    // Several selected items show no lines.
    call(viewer, "updateSelected", {a, b});
    QTest::qWait(20);
    EXPECT_TRUE(visibleNamed(QStringLiteral("anchorLine")).isEmpty());

    viewer->setProperty("mode", 7);
    call(viewer, "updateSelected", {a});
    QTest::qWait(20);
    // Looked up again, since the pointers from the earlier search may no longer be valid after the
    // selection updates.
    lines = visibleNamed(QStringLiteral("anchorLine"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines.first()->opacity(), 1);
    // Delete while the mouse is over the line.
    const QPoint over = centre(lines.first());
    QTest::mouseMove(window, over);
    // A move with no button held, sent straight to the window, makes sure that the line is hovered
    // when the key arrives.
    send(QEvent::MouseMove, over, Qt::NoButton, Qt::NoButton);
    QTest::qWait(20);
    QTest::keyClick(window, Qt::Key_Delete);
    QTest::qWait(20);
    // Asks the item for its anchor and does not touch the pointer from the start of the test, as
    // the object behind it may be gone.
    EXPECT_FALSE(a->getEdgeAnchorPtr(EdgeAnchor::Right));
    EXPECT_TRUE(visibleNamed(QStringLiteral("anchorLine")).isEmpty());
}

// The order of the set-up matters: the document joins the project before the stack is made and
// registers the project, and the viewer gets the stack before the first drag.
TEST_F(EdgeAnchorsEditorTest, AnOffsetDragIsOneUndoStepAndMakingTheAnchorIsNone)
{
    documentResource = addChild(projectFolder, QStringLiteral("Doc.hdm"), ResourceType_CanvasDocument, document.data());
    BaseItem *a = addItem("A", QRectF(470, 100, 100, 60));
    stack = std::make_unique<Hueloom::Canvas::UI::UndoStack>(project);
    stack->registerProject();
    QObject *viewer = start({a, sheet.data()});
    ASSERT_TRUE(viewer);
    viewer->setProperty("undoStack", QVariant::fromValue<QObject *>(stack.get()));
    QUndoStack &history = stack->stack();
    // Taken after the set-up, so that the later counts measure only what the drags add.
    const int before = history.count();

    drag(edgeMiddle(worldBox(a), EdgeAnchor::Right), edgeMiddle(worldBox(sheet.data()), EdgeAnchor::Right));
    EdgeAnchor *anchor = a->getEdgeAnchorPtr(EdgeAnchor::Right);
    ASSERT_TRUE(anchor);
    EXPECT_FLOAT_EQ(anchor->offset(), 30);
    EXPECT_EQ(history.count(), before);

    // Dragged to the right: the offset grows (the editor rides along on the
    // line it labels) and the item keeps the new distance.
    const QList<QQuickItem *> editors = visibleNamed(QStringLiteral("anchorOffsetEditor"));
    ASSERT_EQ(editors.size(), 1);
    // Grabs the editor 10 pixels from its left end at half height. The point is worked out once,
    // so the moves below are measured from the press even while the editor travels.
    const QPointF from = editors.first()->mapToScene(QPointF(10, editors.first()->height() / 2));
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int dx : {3, 6, 9, 13})
        send(QEvent::MouseMove, from + QPointF(dx, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + QPointF(13, 0), Qt::LeftButton, Qt::NoButton);
    QTest::qWait(20);
    // The tests fix no exact result for 13 pixels of travel, only that the offset grew by more
    // than 10. The value read here is what the item's position and redo are compared with.
    const float dragged = anchor->offset();
    EXPECT_GT(dragged, 40);
    EXPECT_DOUBLE_EQ(worldBox(a).right(), worldBox(sheet.data()).right() - dragged);
    // Four moves and a release give one entry, so the changes on the way are not recorded singly.
    ASSERT_EQ(history.count(), before + 1);
    EXPECT_EQ(history.undoText(), QStringLiteral("Change Offset"));

    stack->undo();
    // Back to 30, the value from before the press, and not to that of the last move but one.
    EXPECT_FLOAT_EQ(anchor->offset(), 30);
    EXPECT_DOUBLE_EQ(worldBox(a).right(), worldBox(sheet.data()).right() - 30);
    stack->redo();
    EXPECT_FLOAT_EQ(anchor->offset(), dragged);
    EXPECT_DOUBLE_EQ(worldBox(a).right(), worldBox(sheet.data()).right() - dragged);
}

// QML by default takes ownership of a parentless object that an invokable method returns, and may
// then destroy it in a collection. The QPointer turns null if that happens to the anchor.
TEST_F(EdgeAnchorsEditorTest, AnAnchorAskedForFromQmlStaysTheItemsAfterACollection)
{
    BaseItem *a = addItem("A", QRectF(100, 100, 100, 60));
    QPointer<EdgeAnchor> anchor = a->createAndAddEdgeAnchor(EdgeAnchor::Left);
    QObject *viewer = start({});
    ASSERT_TRUE(viewer);
    QVariant found;
    ASSERT_TRUE(QMetaObject::invokeMethod(viewer, "askForAnchor", Q_RETURN_ARG(QVariant, found),
                                          Q_ARG(QVariant, QVariant::fromValue<QObject *>(a)),
                                          Q_ARG(QVariant, int(EdgeAnchor::Left))));
    // Shows that the script really received the anchor; without this the test could pass with
    // nothing handed over.
    EXPECT_TRUE(found.toBool());
    m_engine->collectGarbage();
    // The engine destroys its objects through deleteLater(), and processEvents() alone does not
    // run deferred deletes outside an event loop, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_FALSE(anchor.isNull());
    EXPECT_EQ(a->getEdgeAnchorPtr(EdgeAnchor::Left), anchor.data());
}

} // namespace
