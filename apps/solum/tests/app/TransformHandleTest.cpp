// The transform handle item and the snapping engine in a small viewer
// stand-in (identity camera: one canvas unit is one viewer pixel), driven
// by real mouse events under Xvfb.
#include "QmlPanelTestSupport.h"

#include "model/canvas/items/obimageitem.h"
#include "model/canvas/obtransform.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QVector2D>

#include <cmath>

namespace {

using namespace CanvasTest;

// Pasted in front of the viewer source by start(). The viewer's functions reach the scripts
// through the Snapping and HandleJS qualifiers, so a renamed qualifier breaks them at run time
// rather than at build time.
const QByteArray kImports = "import \"Canvas/Controls/TransformHandles\"\n"
                            "import \"Canvas/Controls/TransformHandles/SnappingEngine.js\" as Snapping\n"
                            "import \"Canvas/Controls/TransformHandles/TransformHandle.js\" as HandleJS\n";

// The frame covers (200, 150) to (300, 200), so its middle, the pivot, is (250, 175); the tests'
// coordinates are worked out from these numbers. drags logs the undo name at each drag's start and
// "end" at its finish. The MouseArea is declared before the handle and so lies below it:
// belowPresses counts just the presses that the handle lets through. engine stays null until
// startEngine() runs, which must therefore come before snap(), snapVertex(), snapNull() and
// lines().
const QByteArray kViewer = R"(
Item {
    id: canvasViewer
    objectName: "viewer"
    anchors.fill: parent
    property matrix4x4 camera: Qt.matrix4x4()
    property matrix4x4 projection: Qt.matrix4x4()
    property int mode: 0
    property int selectionDepth: 1
    property var engine: null
    property int menuShown: 0
    property var drags: []
    property int belowPresses: 0
    MouseArea {
        anchors.fill: parent
        onPressed: ++canvasViewer.belowPresses
    }
    QtObject {
        id: menu
        function popup() { ++canvasViewer.menuShown }
    }
    TransformHandle {
        id: handle
        objectName: "handle"
        canvasViewer: canvasViewer
        contextMenu: menu
        size: Qt.vector2d(100, 50)
        position: Qt.vector2d(200, 150)
        pivot: Qt.vector2d(50, 25)
        onDragStarted: canvasViewer.drags = canvasViewer.drags.concat([nameForUndo])
        onDragFinished: canvasViewer.drags = canvasViewer.drags.concat(["end"])
        Component.onCompleted: applyChanges()
    }
    function setGeometry(x, y, w, h, rotation) {
        handle.size = Qt.vector2d(w, h)
        handle.pivot = Qt.vector2d(w / 2, h / 2)
        handle.position = Qt.vector2d(x, y)
        handle.rotation = rotation
        handle.applyChanges()
    }
    function geometry() {
        return [handle.position.x, handle.position.y, handle.size.x, handle.size.y, handle.rotation]
    }
    function vertex(n) { var v = handle.transformedVertex(n); return Qt.point(v.x, v.y) }
    function snapAngle(degrees, free) {
        var t = degrees * Math.PI / 180
        return HandleJS.rotationAngle(Qt.vector2d(0, 0), Qt.vector2d(Math.sin(t), -Math.cos(t)), 15, free)
    }
    function startEngine(sheet, items, options) {
        engine = new Snapping.SnappingEngine(canvasViewer, 10)
        engine.onCurrentSheetChanged(sheet)
        if (options)
            engine.setOptions(options)
        engine.update(items)
    }
    function snap(x, y, px, py) {
        var p = engine.snapPosition(Qt.vector2d(x, y), Qt.vector2d(px, py))
        return p ? Qt.point(p.x, p.y) : null
    }
    function snapNull() { return engine.snapPosition(null) === null }
    function snapVertex(x, y) { var p = engine.snapVertex(Qt.vector2d(x, y)); return Qt.point(p.x, p.y) }
    function lines() { return [engine.lineX.visible, engine.lineX.x, engine.lineY.visible, engine.lineY.y] }
}
)";

// Loads the viewer, calls its functions by name and feeds mouse events to its window. A test calls
// start() before anything that sends events, since send() uses the window that start() stores.
class TransformHandleTest : public PanelTest::QmlPanelFixture
{
protected:
    // Takes things down from the outside in: the window, the QML engine, the item pointers, and
    // last the base fixture. The items were created with the base's document, so this class lets
    // go of them before the base cleans up.
    void TearDown() override
    {
        // Null when a test ended before start() or when the load failed.
        if (window)
            window->close();
        m_engine.reset();
        items.clear();
        QmlPanelFixture::TearDown();
    }
    // Returns null when the scene did not load, so callers assert on the result before using the
    // window or the viewer.
    QObject *start()
    {
        window = load(kViewer, 700, 500, kImports);
        return window ? child<QObject>(window, "viewer") : nullptr;
    }
    // A function declared in QML without types is invoked with QVariant arguments and a QVariant
    // result. A wrong name or argument count fails the expectation but does not stop the test; the
    // caller then gets an invalid QVariant.
    static QVariant call(QObject *viewer, const char *method, QVariantList args = {})
    {
        QVariant result;
        // Slots left default-constructed count as absent, so one invokeMethod call serves zero to
        // six arguments; setGeometry, the longest here, takes five. Each filled slot refers to its
        // element of args instead of copying it, so args must stay unchanged until the call is
        // over.
        QGenericArgument a[6];
        for (int i = 0; i < args.size() && i < 6; ++i)
            a[i] = Q_ARG(QVariant, args[i]);
        EXPECT_TRUE(QMetaObject::invokeMethod(viewer, method, Q_RETURN_ARG(QVariant, result), a[0], a[1], a[2], a[3],
                                              a[4], a[5]))
            << method;
        return result;
    }
    // Quick's move events from QTest carry no modifiers; these do.
    void send(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // pos is in window coordinates; the global position is derived from it so that the two
        // agree wherever the window was placed.
        QMouseEvent event(type, pos, window->mapToGlobal(pos.toPoint()), button, buttons, modifiers);
        // sendEvent delivers at once, so the handlers reached directly have run when send()
        // returns.
        QCoreApplication::sendEvent(window, &event);
    }
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int steps = 8)
    {
        // The press names the left button as both the cause and a held button. The moves have no
        // cause but keep it held, and the release no longer lists it as held.
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        for (int i = 1; i <= steps; ++i)
            send(QEvent::MouseMove, from + (to - from) * (double(i) / steps), Qt::NoButton, Qt::LeftButton, modifiers);
        // The last move (i == steps) already lies exactly on the target, so the release adds no
        // further distance. From (250, 175) to (290, 145) in 8 steps, each move is (5, -3.75).
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
        // Runs the event loop for a moment, so that deferred QML work is done before the caller
        // reads the geometry.
        QTest::qWait(20);
    }
    // For geometry() the indexes are 0 and 1 for the position, 2 and 3 for the size and 4 for the
    // rotation in degrees.
    static QList<double> numbers(const QVariant &value)
    {
        QList<double> result;
        for (const QVariant &each : value.toList())
            result.append(each.toDouble());
        return result;
    }
    Hueloom::Canvas::ImageItem *addItem(const QString &name, QRectF box)
    {
        ObjectPointer<Hueloom::Canvas::ImageItem> item(new Hueloom::Canvas::ImageItem(document.data()));
        item->setName(name);
        item->setSize(box.size());
        item->insertToParent(sheet.data(), -1, false);
        // The position is set on the item's state in the sheet's working variation, not on the
        // item itself. The item is inserted first because the state is asked of the sheet it now
        // belongs to.
        auto *state = qobject_cast<BaseItemState *>(sheet->workingVariation()->getStateFor(item.data()).data());
        state->localTransform()->setPosition(QVector2D(float(box.x()), float(box.y())));
        // The fixture keeps this pointer until TearDown, while callers work with the plain one
        // returned below.
        items.append(item);
        return item.data();
    }
    // Wraps the pointers in a variant list, which a QML function receives as a list of objects it
    // can loop over.
    static QVariant objects(std::initializer_list<QObject *> of)
    {
        QVariantList result;
        for (QObject *each : of)
            result.append(QVariant::fromValue(each));
        return result;
    }

    QQuickWindow *window = nullptr;
    // Filled by addItem() and cleared in TearDown after the window and engine are gone.
    QList<ObjectPointer<Hueloom::Canvas::ImageItem>> items;
};

TEST_F(TransformHandleTest, RotationSnapsToWholeStepsUnlessShiftIsHeld)
{
    QObject *viewer = start();
    ASSERT_TRUE(viewer);
    // The angle of a pointer seen from the frame's middle, 0 straight up.
    struct Case
    {
        double degrees;
        bool free;
        double expected;
    };
    // Snapping goes down to the step below, not to the nearest: 29 / 15 is 1.93, which gives step
    // 1 and 15 degrees, and 44.9 gives 30. Below zero it still goes down, so -0.1 becomes -15 and
    // not 0. With free set the angle passes through unchanged.
    for (const Case &c : {Case{29, false, 15}, Case{29, true, 29}, Case{14.9, false, 0}, Case{-0.1, false, -15},
                          Case{44.9, false, 30}, Case{90, false, 90}}) {
        EXPECT_NEAR(call(viewer, "snapAngle", {c.degrees, c.free}).toDouble(), c.expected, 1e-5)
            << c.degrees << " free " << c.free;
    }

    // The real handle: the knob sits above the frame's middle (250, 175).
    QQuickItem *knob = child(window, "rotationHandle");
    ASSERT_TRUE(knob);
    const QPointF centre(250, 175);
    const QPointF press = QPointF(knob->mapToScene(QPointF(knob->width() / 2, knob->height() / 2)));
    // Just the direction from the middle decides the angle, but the point must stay in the window:
    // at 29 degrees it is about (347, 0.1), right under the top edge, so a larger radius would
    // leave it.
    const double radius = 200;
    const double t = 29 * M_PI / 180;
    const QPointF at29 = centre + QPointF(radius * std::sin(t), -radius * std::cos(t));
    drag(press, at29);
    // The pointer ends at 29 degrees, and without Shift the frame stops at the 15 degree step.
    EXPECT_NEAR(numbers(call(viewer, "geometry"))[4], 15, 1e-9);
    EXPECT_EQ(viewer->property("drags").toStringList(), (QStringList{"Rotation Change", "end"}));

    // Undoes the first turn. The knob's place is then mapped afresh below, because it moves with
    // the frame.
    call(viewer, "setGeometry", {200, 150, 100, 50, 0});
    drag(QPointF(knob->mapToScene(QPointF(knob->width() / 2, knob->height() / 2))), at29, Qt::ShiftModifier);
    EXPECT_NEAR(numbers(call(viewer, "geometry"))[4], 29, 0.5);
    // The corners follow the frame: vertex 0 turned about the middle.
    const QPointF v0 = call(viewer, "vertex", {0}).toPointF();
    // Uses the angle actually reached, so the half degree allowed above does not leak into the
    // corner check. Seen from the middle, vertex 0 is (-50, -25); turned by 29 degrees that is
    // about (-31.6, -46.1), which puts it near (218.4, 128.9).
    const double a = numbers(call(viewer, "geometry"))[4] * M_PI / 180;
    EXPECT_NEAR(v0.x(), 250 + (-50 * std::cos(a) + 25 * std::sin(a)), 1e-3);
    EXPECT_NEAR(v0.y(), 175 + (-50 * std::sin(a) - 25 * std::cos(a)), 1e-3);
    screenshot(window, QStringLiteral("transform-handle-rotated"));
}

TEST_F(TransformHandleTest, LockedFrameIsSecondaryColouredAndTakesOnlyRightClicks)
{
    QObject *viewer = start();
    ASSERT_TRUE(viewer);
    QQuickItem *handle = child(window, "handle");
    QQuickItem *frame = child(window, "transformHandleFrame");
    ASSERT_TRUE(handle && frame);
    // Reads the colour anew at each call, so the same lambda serves before and after locking.
    // border is a grouped property, hence the step through its own object.
    auto borderColor = [&] { return frame->property("border").value<QObject *>()->property("color").value<QColor>(); };
    EXPECT_EQ(borderColor(), QColor("#0080E8"));
    screenshot(window, QStringLiteral("transform-handle"));

    handle->setProperty("locked", true);
    QTest::qWait(20);
    EXPECT_EQ(borderColor(), QColor("#84C3FB"));
    EXPECT_TRUE(child(window, "padlockIcon")->isVisible());
    EXPECT_FALSE(child(window, "bottomRightHandle")->isVisible());
    EXPECT_FALSE(child(window, "rotationHandle")->isVisible());

    // A left drag on a locked frame starts nothing and moves nothing.
    drag(QPointF(250, 175), QPointF(320, 240));
    EXPECT_EQ(numbers(call(viewer, "geometry")), (QList<double>{200, 150, 100, 50, 0}));
    // Not even a start is logged, so a locked frame leaves no empty undo step behind.
    EXPECT_EQ(viewer->property("drags").toStringList(), QStringList());
    // Press and release on the same spot open the menu; a right press that moves is a pan instead,
    // as FrameDragsMoveAndRightDragsPan shows.
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, QPoint(250, 175));
    QTest::qWait(20);
    EXPECT_EQ(viewer->property("menuShown").toInt(), 1);
    screenshot(window, QStringLiteral("transform-handle-locked"));
}

TEST_F(TransformHandleTest, CornerDragsResizeKeepTheAspectAndNeverGoBelowOneUnit)
{
    QObject *viewer = start();
    ASSERT_TRUE(viewer);
    QQuickItem *bottomRight = child(window, "bottomRightHandle");
    QQuickItem *topLeft = child(window, "topLeftHandle");
    ASSERT_TRUE(bottomRight && topLeft);
    // The handles move with the frame, so their middle is worked out again for each drag.
    auto corner = [](QQuickItem *h) { return h->mapToScene(QPointF(h->width() / 2, h->height() / 2)); };

    // Far past the top-left corner: a frame of 1 x 1 at the old top-left.
    drag(corner(bottomRight), QPointF(20, 20), Qt::ShiftModifier);
    QList<double> g = numbers(call(viewer, "geometry"));
    // The top-left corner stays at (200, 150), so a pointer at (20, 20) asks for -180 by -130.
    // Both sides stop at 1 instead of turning negative and flipping the frame.
    EXPECT_NEAR(g[2], 1, 1e-6);
    EXPECT_NEAR(g[3], 1, 1e-6);
    EXPECT_NEAR(g[0], 200, 1e-6);
    EXPECT_NEAR(g[1], 150, 1e-6);
    EXPECT_EQ(viewer->property("drags").toStringList(), (QStringList{"Size Change", "end"}));

    // Without Shift the corner stays on the diagonal: 100 x 50 stays 2:1.
    call(viewer, "setGeometry", {200, 150, 100, 50, 0});
    // The dragged corner starts at (300, 200); moving freely it would give 200 by 60. The checks
    // leave the exact size open and hold just the 2:1 ratio, a clear growth and the unmoved left
    // edge.
    drag(corner(bottomRight), QPointF(400, 210));
    g = numbers(call(viewer, "geometry"));
    EXPECT_NEAR(g[2] / g[3], 2, 1e-3);
    EXPECT_GT(g[2], 150);
    EXPECT_NEAR(g[0], 200, 1e-6);

    // With Shift it is free; the top-left drag keeps the bottom-right.
    call(viewer, "setGeometry", {200, 150, 100, 50, 0});
    // The opposite corner (300, 200) is the fixed point, so the size follows from it: 300 - 180 =
    // 120 and 200 - 160 = 40.
    drag(corner(topLeft), QPointF(180, 160), Qt::ShiftModifier);
    g = numbers(call(viewer, "geometry"));
    EXPECT_NEAR(g[0], 180, 1e-6);
    EXPECT_NEAR(g[1], 160, 1e-6);
    EXPECT_NEAR(g[2], 120, 1e-6);
    EXPECT_NEAR(g[3], 40, 1e-6);
    // Vertex 3 is the bottom-right corner. It is read from the transformed frame, so position and
    // size are checked together.
    const QPointF v3 = call(viewer, "vertex", {3}).toPointF();
    EXPECT_NEAR(v3.x(), 300, 1e-4);
    EXPECT_NEAR(v3.y(), 200, 1e-4);

    // Dragged out of the window: clamped place, no crash, still a frame.
    call(viewer, "setGeometry", {200, 150, 100, 50, 0});
    // The target lies outside the 700 by 500 window and past the fixed corner, so the one-unit
    // minimum applies from this side too.
    drag(corner(topLeft), QPointF(900, 800), Qt::ShiftModifier);
    g = numbers(call(viewer, "geometry"));
    EXPECT_NEAR(g[2], 1, 1e-6);
    EXPECT_NEAR(g[3], 1, 1e-6);
}

TEST_F(TransformHandleTest, FrameDragsMoveAndRightDragsPan)
{
    QObject *viewer = start();
    ASSERT_TRUE(viewer);
    // The offset (40, -30) is added to the position (200, 150), giving (240, 120).
    drag(QPointF(250, 175), QPointF(290, 145));
    QList<double> g = numbers(call(viewer, "geometry"));
    EXPECT_NEAR(g[0], 240, 1e-6);
    EXPECT_NEAR(g[1], 120, 1e-6);
    EXPECT_EQ(viewer->property("drags").toStringList(), (QStringList{"Position Change", "end"}));

    // The signal is declared in QML and has no C++ member to point to, so the spy needs the string
    // form.
    QSignalSpy pans(child(window, "handle"), SIGNAL(panRequest(QVector2D)));
    // Sent by hand because drag() holds the left button and makes eight moves; a single move lets
    // the spy expect exactly one signal, carrying the step (300 - 290, 150 - 145).
    send(QEvent::MouseButtonPress, QPointF(290, 145), Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, QPointF(300, 150), Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, QPointF(300, 150), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(pans.count(), 1);
    EXPECT_EQ(pans.at(0).at(0).value<QVector2D>(), QVector2D(10, 5));
    // A pan is no drag and opens no menu.
    EXPECT_EQ(numbers(call(viewer, "geometry"))[0], g[0]);
    EXPECT_EQ(viewer->property("menuShown").toInt(), 0);

    // In the pan tool a press on the frame goes to the viewer below.
    EXPECT_EQ(viewer->property("belowPresses").toInt(), 0);
    viewer->setProperty("mode", 1);
    drag(QPointF(290, 145), QPointF(330, 185));
    // The count was still 0 after the earlier left and right presses, so outside this mode the
    // handle had kept them to itself.
    EXPECT_EQ(viewer->property("belowPresses").toInt(), 1);
    EXPECT_EQ(numbers(call(viewer, "geometry"))[0], g[0]);
}

// The frame covers the viewer below, which then sees no hover: a move to
// another spot over the frame restarts the viewer's picking at the topmost
// item, while the pointer resting where it was (the frame shown under it, a
// second click on the same spot) keeps the depth for the item below.
TEST_F(TransformHandleTest, HoverMovesOverTheFrameRestartThePickingDepth)
{
    QObject *viewer = start();
    ASSERT_TRUE(viewer);
    // A move with no button held is what Qt Quick treats as hover.
    auto hover = [&](QPointF at) {
        send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        QTest::qWait(20);
    };
    // Starts outside the frame, so that the next move is an entry. The viewer's depth begins at 1,
    // which makes a reset to 0 visible.
    hover(QPointF(100, 100));
    hover(QPointF(220, 160));
    EXPECT_EQ(viewer->property("selectionDepth").toInt(), 1) << "entering the frame";
    hover(QPointF(220, 160));
    EXPECT_EQ(viewer->property("selectionDepth").toInt(), 1) << "resting on the same spot";
    // One pixel is enough to count as another spot.
    hover(QPointF(221, 160));
    EXPECT_EQ(viewer->property("selectionDepth").toInt(), 0) << "moved over the frame";
}

TEST_F(TransformHandleTest, SnappingPullsWithinTheMarginPerAxis)
{
    // Fixes the sheet's snapping targets: its corners and its centre (500, 300).
    sheet->setSize(QSizeF(1000, 600));
    BaseItem *moving = addItem("Moving", QRectF(100, 100, 100, 50));
    addItem("Other", QRectF(600, 400, 100, 100));
    QObject *viewer = start();
    ASSERT_TRUE(viewer);
    const QVariant sheetObject = QVariant::fromValue<QObject *>(sheet.data());
    // The invalid QVariant arrives in QML as undefined, so startEngine() skips setOptions() and
    // the engine keeps its defaults. Moving is passed as the item being moved, with a margin of
    // 10.
    call(viewer, "startEngine", {sheetObject, objects({moving}), QVariant()});

    // Other's centre is (650, 450), the sheet's (500, 300); Moving's points
    // are moved by the proposal's offset from where it is now.
    struct Case
    {
        QPointF proposal;
        QPointF expected;
        bool lineX, lineY;
    };
    for (const Case &c : {
             // Moving is 100 by 50, so its centre lies (50, 25) from the proposal. Here that is
             // (645, 445); pulling it onto (650, 450) adds 5 to each axis and gives (600, 425). In
             // the third case the centre's x is 660, exactly 10 off, and is pulled back to 650
             // while y stays as proposed.
             Case{{595, 420}, {600, 425}, true, true}, // centre 645, 445: 5 off on both axes
             Case{{589, 200}, {589, 200}, false, false}, // 11 off in x, far off in y
             Case{{610, 200}, {600, 200}, true, false}, // 10 off in x snaps (at most the margin)
             Case{{-3, -4}, {0, 0}, true, true}, // the sheet's top-left corner
         }) {
        // The last two arguments are where the item is now, so the engine can turn the proposal
        // into an offset.
        const QPointF snapped = call(viewer, "snap", {c.proposal.x(), c.proposal.y(), 100, 100}).toPointF();
        EXPECT_NEAR(snapped.x(), c.expected.x(), 1e-4) << c.proposal.x() << "," << c.proposal.y();
        EXPECT_NEAR(snapped.y(), c.expected.y(), 1e-4) << c.proposal.x() << "," << c.proposal.y();
        // Indexes 0 and 2 are the visibility of the two lines; 1 and 3 are their coordinates.
        const QVariantList lines = call(viewer, "lines").toList();
        EXPECT_EQ(lines[0].toBool(), c.lineX);
        EXPECT_EQ(lines[2].toBool(), c.lineY);
    }
    screenshot(window, QStringLiteral("snapping-lines"));

    // Corners of other items only with corner snapping; the sheet's always.
    EXPECT_EQ(call(viewer, "snapVertex", {696, 496}).toPointF(), QPointF(696, 496));
    // 5 and 3 away from the sheet's corner, within the margin on both axes.
    EXPECT_EQ(call(viewer, "snapVertex", {995, 597}).toPointF(), QPointF(1000, 600));
    // Replaces the viewer's engine with a new one, so nothing is carried over but the option given
    // here. Other's corner (700, 500) is 4 away on each axis and now attracts the point that was
    // left alone before.
    call(viewer, "startEngine", {sheetObject, objects({moving}), QVariantMap{{"snapToCorners", true}}});
    EXPECT_EQ(call(viewer, "snapVertex", {696, 496}).toPointF(), QPointF(700, 500));

    // No position (Shift held) hides the lines.
    EXPECT_TRUE(call(viewer, "snapNull").toBool());
    EXPECT_FALSE(call(viewer, "lines").toList()[0].toBool());
}

} // namespace
