// The 3D item's transform handle controller over a real 3D project (part
// "Door" on the left half of the picture, "Roof" on the right), in a small
// viewer stand-in whose camera halves and shifts.
#include "HandleViewerStandIn.h"
#include "SlxItemFixture.h"
#include "ui/application/QmlManager.h"

#include "model/MetaTypes.h"
#include "model/canvas/items/obtableitem.h"
#include "model/canvas/obbaseitemreference.h"
#include "renderer/opengl/ContextProvider.h"
#include "ui/canvas/CanvasViewport.h"
#include "ui/canvas/SlxItemEditor.h"
#include "ui/canvas/UndoStack.h"
#include "ui/quick/CanvasHelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUndoStack>

#include <algorithm>


// From the test main (AppTestSupport.h would define the printers again).
namespace AppTest {
// SetUp calls this and drops the list, TearDown compares the list with an empty one. A test that
// expects warnings has to take them itself before it ends, as the colours question does.
QStringList takeWarnings();
QString saveScreenshot(const QImage &image, const QString &name);
void setWindowContext(QQmlContext *context, QObject *windowController = nullptr,
                      const QVariant &arguments = QVariant());
} // namespace AppTest

namespace {

using namespace SlxTest;
using Hueloom::Canvas::UI::UndoStack;

// The viewer stand-in in a window of its own, with what the 3D item's
// handle asks of the viewer besides.
const QByteArray kSource
    = "import QtQuick 2.5\nimport QtQuick.Window 2.2\nimport Hueloom 2.0\n" + HandleViewer::imports()
      + "Window {\n visible: true\n width: 500\n height: 300\n color: \"#dddddd\"\n" + HandleViewer::standIn(R"(
    property bool editMode: false
    property var slxEditor: null
    property var editedState: null
    function createSlxItemEditor() { return slxEditor }
    function createTextItemEditor() { return null }
    function createImageItemEditor() { return null }
    function enterEditMode(state) { editedState = state; editMode = true; return true }
    function selectedParts() {
        var names = []
        var entries = itemsManager.selectedItemsExtended
        for (var i = 0; i < entries.length; ++i)
            names.push(entries[i].subItem ? entries[i].subItem.name : "")
        return names
    }
    function applySwatch(color) { handles.currentTransformHandle.applySwatch(HueloomHelper.createSwatch(color), -1) }
    function frame() { var h = handles.currentTransformHandle.itemTransformHandle; return [h.visible, h.enabled, h.position.x, h.position.y, h.size.x, h.size.y, h.editMode] }
    function dropSwatchAt(at) {
        var drag = { keys: ["Hueloom/Swatch"], x: at[0], y: at[1], modifiers: 0, accepted: false,
                     source: { getSwatch: function () { return HueloomHelper.createSwatch("orange") },
                               finishDrop: function () {} } }
        handles.currentTransformHandle.onDragMoved(drag)
        handles.currentTransformHandle.onDragDropped(drag)
        return drag.accepted
    }
    // The fills and frames the table controller paints.
    function shapes() {
        var c = handles.currentTransformHandle
        return c && c.shapes ? [c.shapes.fills.length, c.shapes.frames.length] : []
    }
    function dropColorAt(at) {
        var drop = { keys: ["Hueloom/Swatch"], x: at[0], y: at[1], modifiers: 0, accepted: false,
                     source: { getSwatch: function () {
                                   return typeof at[2] === "number" ? HueloomHelper.createSwatchIndexed(at[2])
                                                                    : HueloomHelper.createSwatch(at[2]) },
                               finishDrop: function () {} } }
        handles.currentTransformHandle.onDragDropped(drop)
        return drop.accepted
    }
    function currentHandle() { return handles.currentTransformHandle.itemTransformHandle }
    function handleEditMode() { return handles.currentTransformHandle.itemTransformHandle.editMode }
    function askAboutColours(item) { CanvasScripts.Insert.askAboutSlxPalette(canvasViewer, item) }
    function stop() { handles.exitEditMode(); handles.destroy() }
)") + "}\n";

// Puts one 3D item on a sheet, shows it in the QML viewer and drives the handle with real mouse
// events; results are read back through call() and from the model. SetUp builds the model but no
// window, so a test can lock the item or add a table first and then call start(). Item coordinates
// go through at(), which measures from the frame of whatever is selected at that moment. TearDown
// also fails a test that left warnings behind.
class TransformHandleControllersSlx : public SlxItemFixture
{
protected:
    void SetUp() override
    {
        // The provider outlives the test, as TearDown leaves it alone, so later tests find it and
        // must not create another.
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        SlxItemFixture::SetUp();
        Hueloom::registerMetaTypes();
        // Drops what was gathered up to here, so that the check in TearDown covers this test and
        // not the ones before it.
        AppTest::takeWarnings();
        manager = std::make_unique<QmlManager>();
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/QML"));
        AppTest::setWindowContext(engine->rootContext());
        card = namedSheet(QStringLiteral("Card"), QSizeF(1000, 600));
        item = addSlxItem(card);
        // Ten times the picture: Door is item x 0..160, Roof 160..320.
        item->setSize(QSizeF(320, 160));
        state = stateOf(card->workingVariation(), item);
        // In sheet units the item now covers x 100..420 and y 100..260, which leaves room to the
        // right for the table that some tests add.
        state->localTransform()->setPosition(QVector2D(100, 100));
        viewport = std::make_unique<Hueloom::Canvas::UI::CanvasViewport>();
        viewport->setSize(QSizeF(500, 300));
        editor = std::make_unique<Hueloom::Canvas::UI::SlxItemEditor>(viewport.get());
    }
    // The order matters. The QML side holds plain pointers to the editor, the stack and the model,
    // so the handles are stopped and the engine is destroyed before any of those go.
    void TearDown() override
    {
        if (viewer)
            QMetaObject::invokeMethod(viewer, "stop");
        if (window)
            window->close();
        // Destroys the root window with the engine, so window and viewer dangle from here on. The
        // editor was given the viewport's raw pointer and therefore goes before it.
        engine.reset();
        editor.reset();
        viewport.reset();
        stack.reset();
        state = nullptr;
        item = nullptr;
        card = nullptr;
        // Taken after the engine is gone, so warnings raised while the QML objects are torn down
        // count as well.
        const QStringList warnings = AppTest::takeWarnings();
        manager.reset();
        EXPECT_EQ(warnings, QStringList());
        SlxItemFixture::TearDown();
    }
    // Shows the viewer and selects the 3D item. Returns false when the QML doesn't load or the
    // window isn't exposed, which is why the tests call it inside ASSERT_TRUE: viewer is unusable
    // otherwise.
    bool start()
    {
        // The stack is made here and not in SetUp, so the preparations a test makes before start()
        // leave no undo steps. The link mark test relies on this when it expects a count of 0.
        stack = std::make_unique<UndoStack>(project);
        stack->registerProject();
        // The data comes from memory; the address serves as the base against which the source
        // resolves relative names.
        engine->loadData(kSource, QUrl(QStringLiteral("qrc:/QML/Hueloom/SlxHandleTest.qml")));
        if (engine->rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        if (!window || !QTest::qWaitForWindowExposed(window))
            return false;
        viewer = window->findChild<QObject *>(QStringLiteral("viewer"));
        // Has to be set before the selection below, since createSlxItemEditor() returns whatever
        // this property holds, and that is null until now.
        viewer->setProperty("slxEditor", QVariant::fromValue<QObject *>(editor.get()));
        HandleViewer::start(viewer, stack.get(), card.data());
        QVariantList list{QVariant::fromValue<QObject *>(item.data())};
        QMetaObject::invokeMethod(viewer, "select", Q_ARG(QVariant, QVariant(list)));
        QTest::qWait(50);
        return true;
    }
    QVariant call(const char *method, const QVariant &argument = {})
    {
        return HandleViewer::call(viewer, method, argument);
    }
    // Item (x, y) in the window: half size from the frame's corner.
    QPoint at(double x, double y)
    {
        // frame() returns visible, enabled, then x and y, hence indexes 2 and 3. With the camera
        // at half size, item point (40, 80) lies 20 right of and 40 below the frame's corner. The
        // frame belongs to the current selection: once a table is selected, the same call gives a
        // point of the table.
        const QVariantList frame = call("frame").toList();
        return QPoint(qRound(frame.value(2).toDouble() + x / 2), qRound(frame.value(3).toDouble() + y / 2));
    }
    void screenshot(const QString &name = QStringLiteral("slx-handle-parts"))
    {
        // Gives the window time to paint the last change before it is grabbed.
        QTest::qWait(50);
        AppTest::saveScreenshot(window->grabWindow(), name);
    }

    // Left to the destructors, these members would go in reverse order, the editor before the
    // engine that still refers to it. TearDown resets them by hand for that reason.
    std::unique_ptr<QmlManager> manager;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<UndoStack> stack;
    std::unique_ptr<Hueloom::Canvas::UI::CanvasViewport> viewport;
    std::unique_ptr<Hueloom::Canvas::UI::SlxItemEditor> editor;
    SheetItemSP card;
    SlxItemSP item;
    SlxItemStateSP state;
    // Both raw pointers belong to the engine's object tree: window is the root object and viewer
    // is found inside it. They are null until start() succeeds in finding them, which TearDown
    // checks.
    QQuickWindow *window = nullptr;
    QObject *viewer = nullptr;
};

// Door fills item x 0..160 and Roof 160..320, so x 40 hits the first and x 280 the second. The
// steps build on each other: each click starts from the selection the previous one left.
TEST_F(TransformHandleControllersSlx, PickedPartsBecomeTheSelectionAndTakeSwatchesInOneStep)
{
    ASSERT_TRUE(start());
    ASSERT_EQ(call("controllerKind").toString(), QStringLiteral("slxLook"));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at(40, 80));
    QTest::qWait(20);
    EXPECT_EQ(call("selectedParts").toStringList(), QStringList{"Door"});
    QTest::mouseClick(window, Qt::LeftButton, Qt::ShiftModifier, at(280, 80));
    QTest::qWait(20);
    EXPECT_EQ(call("selectedParts").toStringList(), (QStringList{"Door", "Roof"}));

    // Counted after the picking, so the difference below belongs to the swatch alone: two parts
    // are coloured, yet the count may rise by just one.
    const int before = stack->stack().count();
    call("applySwatch", QColor(Qt::yellow));
    for (const PartSP &part : slx->parts()) {
        // The pointer is null for a part without a colour assigned, so it is asserted before it is
        // read.
        Swatch *swatch = state->colorForPartId(part->uniqueId());
        ASSERT_TRUE(swatch) << part->name().toStdString();
        EXPECT_EQ(swatch->color(), QColor(Qt::yellow)) << part->name().toStdString();
    }
    EXPECT_EQ(stack->stack().count(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Apply Swatch"));

    // A right click on a picked part opens the part menu.
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, at(40, 80));
    // The menu opens through the event loop, so the test polls for it instead of looking once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return call("partMenuShown").toBool(); }));
    call("closePartMenu");
    // The result is dropped on purpose: this merely gives the menu time to go before the next
    // click, and the selection checks that follow decide the test.
    static_cast<void>(QTest::qWaitFor([&] { return !call("partMenuShown").toBool(); }));

    // Picking nothing any more selects the item alone again.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at(280, 80));
    QTest::qWait(20);
    EXPECT_EQ(call("selectedParts").toStringList(), QStringList{"Roof"});
    // Control click on a picked part takes it out. Roof was the last one, so what remains is one
    // entry without a subItem, which selectedParts() reports as a single empty string and not as
    // an empty list.
    QTest::mouseClick(window, Qt::LeftButton, Qt::ControlModifier, at(280, 80));
    QTest::qWait(20);
    EXPECT_EQ(call("selectedParts").toStringList(), QStringList{""});

    // A swatch dropped on a part picks it and colours it, in one step.
    const int beforeDrop = stack->stack().count();
    const QPoint roof = at(280, 80);
    // The script sends a move and then the drop at the same point, as a real drag would, and
    // returns whether the handle accepted it. The position is in window pixels, hence the point
    // from at().
    EXPECT_TRUE(call("dropSwatchAt", QVariantList{roof.x(), roof.y()}).toBool());
    EXPECT_EQ(call("selectedParts").toStringList(), QStringList{"Roof"});
    // The parts are stored in the order Door, Roof, so index 1 is Roof.
    Swatch *dropped = state->colorForPartId(slx->parts().at(1)->uniqueId());
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->color(), QColor("orange"));
    // The drop both changes the selection and sets the colour; a rise of one shows that picking
    // the part adds no step of its own.
    EXPECT_EQ(stack->stack().count(), beforeDrop + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Set Color"));
    screenshot();
}

TEST_F(TransformHandleControllersSlx, ADoubleClickEditsTheProjectUnlessTheItemIsLocked)
{
    item->setLocked(true);
    ASSERT_TRUE(start());
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at(40, 80));
    QTest::qWait(20);
    EXPECT_FALSE(viewer->property("editMode").toBool());
    item->setLocked(false);
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at(40, 80));
    QTest::qWait(20);
    EXPECT_TRUE(viewer->property("editMode").toBool());
    EXPECT_EQ(viewer->property("editedState").value<QObject *>(), state.data());
    EXPECT_TRUE(call("handleEditMode").toBool());
}

// The program's question about a project's own colours is a message box whose
// buttons send more than one signal each (Yes also accepts, Ignore accepts
// twice): each button still answers once. Every write of the answer is
// counted, since a listener puts the flag back after each.
TEST_F(TransformHandleControllersSlx, TheEmbeddedColoursQuestionIsAnsweredOncePerButton)
{
    ASSERT_TRUE(start());
    // The premise of the question: the fixture's project must bring materials of its own.
    ASSERT_TRUE(state->doesOriginalLookHaveNotDefaultMaterial());
    // Pairs a button with the value it must write to the flag. Yes and Ignore both write true, No
    // writes false.
    struct Case
    {
        QMessageBox::StandardButton button;
        bool minimalLooks;
    };
    for (const Case c : {Case{QMessageBox::Yes, true}, Case{QMessageBox::No, false}, Case{QMessageBox::Ignore, true}}) {
        SCOPED_TRACE(testing::Message() << "button " << c.button);
        // The flag starts at the opposite of the expected answer, so that the answer is a change
        // and the signal below reports it.
        item->setUseMinimalLooks(!c.minimalLooks);
        int answers = 0;
        bool puttingBack = false;
        const QMetaObject::Connection counter = QObject::connect(item.data(), &SlxItem::useMinimalLooksChanged, [&] {
            // For Yes the flag starts false; the answer makes it true, the count becomes 1 and the
            // flag goes back to false. A second write of true would then be a change again and
            // raise the count to 2. Putting the flag back calls this listener from within itself,
            // and the guard keeps that call from counting.
            if (puttingBack || item->useMinimalLooks() != c.minimalLooks)
                return;
            ++answers;
            puttingBack = true;
            item->setUseMinimalLooks(!c.minimalLooks);
            puttingBack = false;
        });
        QMetaObject::invokeMethod(viewer, "askAboutColours",
                                  Q_ARG(QVariant, QVariant::fromValue<QObject *>(item.data())));
        QMessageBox *box = nullptr;
        // The box is looked up among the top-level widgets by its title, as the script hands no
        // pointer back. The visibility test passes over a box answered in an earlier round that is
        // still listed but hidden.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *candidate = qobject_cast<QMessageBox *>(widget);
                if (candidate && candidate->isVisible()
                    && candidate->windowTitle() == QStringLiteral("Embedded Colors Found"))
                    box = candidate;
            }
            return box != nullptr;
        }));
        // button() returns null when the box lacks that standard button, so a missing one ends the
        // test here instead of crashing on the click.
        ASSERT_NE(box->button(c.button), nullptr);
        box->button(c.button)->click();
        // Leaves time for signals that arrive late, so a second answer would still be counted.
        QTest::qWait(50);
        // The listener refers to locals of this round of the loop, so it has to be disconnected
        // before they go out of scope.
        QObject::disconnect(counter);
        EXPECT_EQ(answers, 1);
        EXPECT_FALSE(box->isVisible());
    }
    // Xvfb has no window manager, so the box's focus request is refused; that
    // is all the X server may say.
    QStringList warnings = AppTest::takeWarnings();
    // Only lines with this prefix are dropped; any other warning still fails the comparison below.
    // As the list was already taken, TearDown doesn't meet these lines again.
    warnings.erase(
        std::remove_if(warnings.begin(), warnings.end(),
                       [](const QString &w) { return w.startsWith(QStringLiteral("QXcbConnection: XCB error")); }),
        warnings.end());
    EXPECT_EQ(warnings, QStringList());
}

// A table listing the 3D item's parts (Door, Roof) has a row per part: the
// hovered row is filled, clicks pick parts as the 3D item's own handle does,
// and swatches go to the picked parts of the 3D item in one step.
TEST_F(TransformHandleControllersSlx, ATablesPartRowsArePickedAndColourThe3DItemsParts)
{
    // The table's reference finds the 3D item by this number, so it must match the 31 given to
    // createBaseItemReference() and differ from the table's own.
    item->setIdentifier(31);
    ObjectPointer<Hueloom::Canvas::TableItem> table(new Hueloom::Canvas::TableItem(document.data()));
    table->setIdentifier(32);
    table->setSize(QSizeF(300, 240));
    table->setBorderWidth(6);
    table->insertToParent(card.data(), -1, false);
    // The table was inserted after the variation was made, so the variation needs a state for it
    // before getStateFor() can return one.
    card->workingVariation()->addMissingObjects();
    auto *rows
        = qobject_cast<Hueloom::Canvas::TableItemState *>(card->workingVariation()->getStateFor(table.data()).data());
    ASSERT_TRUE(rows);
    // The 3D item ends at sheet x 420, so a table starting at 440 lies beside it and a click can't
    // hit both.
    rows->localTransform()->setPosition(QVector2D(440, 100));
    auto *reference
        = Hueloom::Canvas::Quick::Helper().createBaseItemReference(document.data(), 31, QStringLiteral("state.table"));
    table->setReferencedItemPtr(reference);
    ASSERT_TRUE(start());
    // start() selected the 3D item. Selecting the table instead swaps the controller, and from
    // here on at() measures from the table's corner.
    QVariantList list{QVariant::fromValue<QObject *>(table.data())};
    QMetaObject::invokeMethod(viewer, "select", Q_ARG(QVariant, QVariant(list)));
    QTest::qWait(30);
    ASSERT_EQ(call("controllerKind").toString(), QStringLiteral("table"));
    // The row is the second argument: 0 is Door and 1 is Roof. The cellAtPosition() check below
    // confirms that the middle of the first rectangle maps back to row 0.
    const QRectF door = rows->cellRect(-1, 0);
    const QRectF roof = rows->cellRect(-1, 1);
    ASSERT_FALSE(door.isEmpty());
    ASSERT_FALSE(roof.isEmpty());
    ASSERT_EQ(rows->cellAtPosition(float(door.center().x()), float(door.center().y())).y(), 0);
    // A point of a row off the grid lines.
    const auto inWindow = [&](QPointF p) {
        // Steps right from p, 4 units at a time, until a point is off the lines, and stops at the
        // table's width of 300. The height stays as given, so p must already lie inside the wanted
        // row. If nothing is found, p itself is used.
        for (double x = p.x(); x < 300; x += 4)
            if (!rows->isBorder(int(x), int(p.y())))
                return at(x + 1, p.y());
        return at(p.x(), p.y());
    };
    // Half of the first row's top edge is a height above the part rows, in the header, which
    // belongs to no part.
    const QPoint header = inWindow(QPointF(door.center().x(), door.top() / 2));

    const auto hover = [&](QPoint at) {
        // Moves to a neighbouring pixel first, so the second move is a real change of position
        // even if the mouse was already at the target.
        QTest::mouseMove(window, at + QPoint(1, 1));
        QTest::mouseMove(window, at);
        QTest::qWait(30);
    };
    hover(inWindow(roof.center()));
    // shapes() gives the number of fills and then of frames: the hovered row is filled, and no row
    // is framed while no part is picked.
    EXPECT_EQ(call("shapes").toList(), (QVariantList{1, 0}));
    hover(header);
    EXPECT_EQ(call("shapes").toList(), (QVariantList{0, 0}));

    // Click, Shift click, Control click; beside the rows the table alone.
    const struct
    {
        QPoint at;
        Qt::KeyboardModifiers modifiers;
        QStringList parts;
    } clicks[] = {
        {inWindow(door.center()), Qt::NoModifier, {"Door"}},
        {inWindow(roof.center()), Qt::ShiftModifier, {"Door", "Roof"}},
        {inWindow(door.center()), Qt::ControlModifier, {"Roof"}},
        {inWindow(roof.center()), Qt::ControlModifier, {""}},
        {inWindow(door.center()), Qt::NoModifier, {"Door"}},
        {header, Qt::NoModifier, {""}},
        {inWindow(roof.center()), Qt::NoModifier, {"Roof"}},
        {inWindow(door.center()), Qt::ShiftModifier, {"Roof", "Door"}},
    };
    // The clicks run as one sequence and each expected list is the whole selection after that
    // click, in the order of picking. An empty name stands for the table alone. The last click
    // leaves both parts picked, which the frame count and the swatch below need, so a new case
    // must not end differently.
    for (const auto &click : clicks) {
        QTest::mouseClick(window, Qt::LeftButton, click.modifiers, click.at);
        QTest::qWait(20);
        EXPECT_EQ(call("selectedParts").toStringList(), click.parts) << click.parts.join(",").toStdString();
    }
    EXPECT_EQ(call("controllerKind").toString(), QStringLiteral("table"));
    // The picked rows are framed.
    EXPECT_EQ(call("shapes").toList().value(1).toInt(), 2);
    screenshot(QStringLiteral("table-handle-part-rows"));

    const int before = stack->stack().count();
    call("applySwatch", QColor(Qt::yellow));
    for (const PartSP &part : slx->parts()) {
        Swatch *swatch = state->colorForPartId(part->uniqueId());
        ASSERT_TRUE(swatch) << part->name().toStdString();
        EXPECT_EQ(swatch->color(), QColor(Qt::yellow)) << part->name().toStdString();
    }
    ColorAssignment *colors = card->workingColors();
    // The swatch was applied while the table was selected, so this makes sure that it went to the
    // parts and not to the table as well.
    EXPECT_FALSE(colors->hasObjectSwatchesAssigned(table.data()));
    EXPECT_EQ(stack->stack().count(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Apply Swatch"));

    // A swatch dropped on a row picks that part and colours it alone.
    const QPoint doorAt = inWindow(door.center());
    // The third entry chooses the swatch: a string is taken as a colour, a number as an index into
    // the palette. Both parts are still picked here, so Roof staying yellow shows that a drop
    // colours just the row it hits.
    EXPECT_TRUE(call("dropColorAt", QVariantList{doorAt.x(), doorAt.y(), "orange"}).toBool());
    EXPECT_EQ(call("selectedParts").toStringList(), QStringList{"Door"});
    EXPECT_EQ(state->colorForPartId(slx->parts().at(0)->uniqueId())->color(), QColor("orange"));
    EXPECT_EQ(state->colorForPartId(slx->parts().at(1)->uniqueId())->color(), QColor(Qt::yellow));
    EXPECT_EQ(stack->stack().count(), before + 2);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Part Color Change"));

    // Beside the rows the text, on the border the border (swatches of the
    // sheet's palette).
    EXPECT_TRUE(call("dropColorAt", QVariantList{header.x(), header.y(), 3}).toBool());
    // The table keeps its swatches by number: 1 takes the drop on the header, 2 the drop on the
    // border.
    ASSERT_TRUE(colors->getObjectSwatchPtr(table.data(), 1));
    EXPECT_EQ(colors->getObjectSwatchPtr(table.data(), 1)->index(), 3);
    // The border is 6 wide, so (2, 2) lies within it; in the window that is one pixel in from the
    // table's corner.
    const QPoint corner = at(2, 2);
    ASSERT_TRUE(rows->isBorder(2, 2));
    EXPECT_TRUE(call("dropColorAt", QVariantList{corner.x(), corner.y(), 4}).toBool());
    ASSERT_TRUE(colors->getObjectSwatchPtr(table.data(), 2));
    EXPECT_EQ(colors->getObjectSwatchPtr(table.data(), 2)->index(), 4);
    // The picked part kept its colour.
    EXPECT_EQ(state->colorForPartId(slx->parts().at(0)->uniqueId())->color(), QColor("orange"));

    // A locked table takes no swatch.
    table->setLocked(true);
    // The drop would turn Door red if it got through, so both the refusal and the unchanged orange
    // are checked.
    EXPECT_FALSE(call("dropColorAt", QVariantList{doorAt.x(), doorAt.y(), "red"}).toBool());
    EXPECT_EQ(state->colorForPartId(slx->parts().at(0)->uniqueId())->color(), QColor("orange"));
}

// The link mark of a table dragged onto a 3D item of the sheet makes the
// table list that item's parts; the sheet itself is refused.
TEST_F(TransformHandleControllersSlx, DraggingATablesLinkMarkOntoA3DItemListsItsParts)
{
    item->setIdentifier(31);
    ObjectPointer<Hueloom::Canvas::TableItem> table(new Hueloom::Canvas::TableItem(document.data()));
    table->setIdentifier(32);
    table->setSize(QSizeF(300, 240));
    table->insertToParent(card.data(), -1, false);
    card->workingVariation()->addMissingObjects();
    qobject_cast<Hueloom::Canvas::BaseItemState *>(card->workingVariation()->getStateFor(table.data()).data())
        ->localTransform()
        ->setPosition(QVector2D(440, 100));
    // It shows the 3D item's name to begin with.
    table->setReferencedItemPtr(
        Hueloom::Canvas::Quick::Helper().createBaseItemReference(document.data(), 31, QStringLiteral("name")));
    ASSERT_TRUE(start());
    // Worked out while the 3D item is still selected. After the table is selected below, at(160,
    // 80) would give a point of the table instead.
    const QPoint slxMiddle = at(160, 80);
    QVariantList list{QVariant::fromValue<QObject *>(table.data())};
    QMetaObject::invokeMethod(viewer, "select", Q_ARG(QVariant, QVariant(list)));
    QTest::qWait(30);
    ASSERT_EQ(call("controllerKind").toString(), QStringLiteral("table"));
    auto *handle = call("currentHandle").value<QQuickItem *>();
    ASSERT_TRUE(handle);
    auto *mark = handle->findChild<QQuickItem *>(QStringLiteral("linkIcon"));
    ASSERT_TRUE(mark && mark->isVisible());

    const auto pickOnto = [&](QObject *target, QPoint at) {
        // Scene coordinates are window coordinates here, which is what the mouse functions expect.
        // The start is read anew for each pick, from where the mark is at that time.
        const QPoint from = mark->mapToScene(QPointF(mark->width() / 2, mark->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        // Eight equal moves, the last one exactly on the target. Halfway, at the fourth, the
        // selection changes to the target, so the pick has to survive the table losing the
        // selection while the button is down.
        for (int i = 1; i <= 8; ++i) {
            QTest::mouseMove(window, from + (at - from) * i / 8);
            // As the viewer does, the item under the pick is selected.
            if (i == 4)
                QMetaObject::invokeMethod(viewer, "select",
                                          Q_ARG(QVariant, QVariant(QVariantList{QVariant::fromValue(target)})));
        }
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(30);
    };
    pickOnto(card.data(), QPoint(30, 280));
    ASSERT_TRUE(table->referencedItemPtr());
    EXPECT_EQ(table->referencedItemPtr()->trackedProperty(), QStringLiteral("name"));
    // A refused pick leaves no undo step, and the old tracked property stays.
    EXPECT_EQ(stack->stack().count(), 0);
    pickOnto(item.data(), slxMiddle);
    ASSERT_TRUE(table->referencedItemPtr());
    EXPECT_EQ(table->referencedItemPtr()->trackedItem(), item.data());
    EXPECT_EQ(table->referencedItemPtr()->trackedProperty(), QStringLiteral("state.table"));
    EXPECT_EQ(table->cellTitleColumn(), QStringLiteral("Part Name"));
    EXPECT_EQ(stack->undoText(), QStringLiteral("Pick item to track"));
    // The pick selected the 3D item on the way, so this shows that the table is the current one
    // again afterwards.
    EXPECT_EQ(call("controllerKind").toString(), QStringLiteral("table"));
}

} // namespace
