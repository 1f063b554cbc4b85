// The 3D item's transform handle controller over a real 3D project (part
// "Door" on the left half of the picture, "Roof" on the right), in a small
// viewer stand-in whose camera halves and shifts.
#include "SlxItemFixture.h"
#include "ui/application/QmlManager.h"

#include "base/Settings.h"
#include "model/MetaTypes.h"
#include "renderer/opengl/ContextProvider.h"
#include "ui/canvas/CanvasViewport.h"
#include "ui/canvas/SlxItemEditor.h"
#include "ui/canvas/UndoStack.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUndoStack>

// From the test main (AppTestSupport.h would define the printers again).
namespace AppTest {
QStringList takeWarnings();
QString saveScreenshot(const QImage &image, const QString &name);
} // namespace AppTest

namespace {

using namespace SlxTest;
using Hueloom::Canvas::UI::UndoStack;

const QByteArray kSource = R"(
import QtQuick 2.5
import QtQuick.Window 2.2
import Hueloom 2.0
import Hueloom.Canvas.Managers 2.0
import "Canvas/Controls/TransformHandles/TransformHandleManager.js" as TransformHandleManager
Window {
    visible: true
    width: 500
    height: 300
    color: "#dddddd"
    Item {
        id: canvasViewer
        objectName: "viewer"
        anchors.fill: parent
        property matrix4x4 camera: Qt.matrix4x4(0.5, 0, 0, 20, 0, 0.5, 0, 10, 0, 0, 1, 0, 0, 0, 0, 1)
        property matrix4x4 invertedCamera: camera.inverted()
        property matrix4x4 projection: Qt.matrix4x4()
        property int mode: 0
        property int selectionDepth: 1
        property bool editMode: false
        property var undoStack: null
        property var currentSheet: null
        property var controller: null
        property var itemsManager: null
        property var handles: null
        property var slxEditor: null
        property var editedState: null
        function createSlxItemEditor() { return slxEditor }
        function enterEditMode(state) { editedState = state; editMode = true; return true }
        function start() {
            itemsManager = new ItemsManager.ItemsManager(null, canvasViewer, null, null)
            handles = new TransformHandleManager.TransformHandleManager(null, canvasViewer, null)
            itemsManager.transformHandleManager = handles
        }
        function select(items) { itemsManager.setSelection(items) }
        function selectedParts() {
            var names = []
            var entries = itemsManager.selectedItemsExtended
            for (var i = 0; i < entries.length; ++i)
                names.push(entries[i].subItem ? entries[i].subItem.name : "")
            return names
        }
        function kind() {
            for (var key in handles.controllers)
                if (handles.controllers[key] === handles.currentTransformHandle) return key
            return ""
        }
        function applySwatch(color) { handles.currentTransformHandle.applySwatch(HueloomHelper.createSwatch(color), -1) }
        function partMenuShown() {
            var menu = handles.currentTransformHandle.partContextMenu
            return !!menu && menu.__popupVisible
        }
        function closePartMenu() {
            var menu = handles.currentTransformHandle.partContextMenu
            if (menu && menu.__popupVisible) menu.__dismissMenu()
        }
        function frame() { var h = handles.currentTransformHandle.itemTransformHandle; return [h.visible, h.enabled, h.position.x, h.position.y, h.size.x, h.size.y, h.editMode] }
        function dropSwatchAt(at) {
            var drag = { keys: ["Hueloom/Swatch"], x: at[0], y: at[1], modifiers: 0, accepted: false,
                         source: { getSwatch: function () { return HueloomHelper.createSwatch("orange") } } }
            handles.currentTransformHandle.onDragMoved(drag)
            handles.currentTransformHandle.onDragDropped(drag)
            return drag.accepted
        }
        function handleEditMode() { return handles.currentTransformHandle.itemTransformHandle.editMode }
        function stop() { handles.exitEditMode(); handles.destroy() }
    }
}
)";

class TransformHandleControllersSlx : public SlxItemFixture
{
protected:
    void SetUp() override
    {
        if (!OpenGL::ContextProvider::InstancePtr())
            OpenGL::ContextProvider::CreateSingleton();
        SlxItemFixture::SetUp();
        Hueloom::registerMetaTypes();
        AppTest::takeWarnings();
        manager = std::make_unique<QmlManager>();
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/QML"));
        engine->rootContext()->setContextProperty(QStringLiteral("HueloomSettings"), &Hueloom::Settings::Instance());
        card = namedSheet(QStringLiteral("Card"), QSizeF(1000, 600));
        item = addSlxItem(card);
        // Ten times the picture: Door is item x 0..160, Roof 160..320.
        item->setSize(QSizeF(320, 160));
        state = stateOf(card->workingVariation(), item);
        state->localTransform()->setPosition(QVector2D(100, 100));
        viewport = std::make_unique<Hueloom::Canvas::UI::CanvasViewport>();
        viewport->setSize(QSizeF(500, 300));
        editor = std::make_unique<Hueloom::Canvas::UI::SlxItemEditor>(viewport.get());
    }
    void TearDown() override
    {
        if (viewer)
            QMetaObject::invokeMethod(viewer, "stop");
        if (window)
            window->close();
        engine.reset();
        editor.reset();
        viewport.reset();
        stack.reset();
        state = nullptr;
        item = nullptr;
        card = nullptr;
        const QStringList warnings = AppTest::takeWarnings();
        manager.reset();
        EXPECT_EQ(warnings, QStringList());
        SlxItemFixture::TearDown();
    }
    bool start()
    {
        stack = std::make_unique<UndoStack>(project);
        stack->registerProject();
        engine->loadData(kSource, QUrl(QStringLiteral("qrc:/QML/Hueloom/SlxHandleTest.qml")));
        if (engine->rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        if (!window || !QTest::qWaitForWindowExposed(window))
            return false;
        viewer = window->findChild<QObject *>(QStringLiteral("viewer"));
        viewer->setProperty("undoStack", QVariant::fromValue<QObject *>(stack.get()));
        viewer->setProperty("currentSheet", QVariant::fromValue<QObject *>(card.data()));
        viewer->setProperty("slxEditor", QVariant::fromValue<QObject *>(editor.get()));
        QMetaObject::invokeMethod(viewer, "start");
        QVariantList list{QVariant::fromValue<QObject *>(item.data())};
        QMetaObject::invokeMethod(viewer, "select", Q_ARG(QVariant, QVariant(list)));
        QTest::qWait(50);
        return true;
    }
    QVariant call(const char *method, QVariant a = {})
    {
        QVariant result;
        const bool ok = a.isValid() ? QMetaObject::invokeMethod(viewer, method, Q_RETURN_ARG(QVariant, result),
                                                                Q_ARG(QVariant, a))
                                    : QMetaObject::invokeMethod(viewer, method, Q_RETURN_ARG(QVariant, result));
        EXPECT_TRUE(ok) << method;
        return result;
    }
    // Item (x, y) in the window: half size from the frame's corner.
    QPoint at(double x, double y)
    {
        const QVariantList frame = call("frame").toList();
        return QPoint(qRound(frame.value(2).toDouble() + x / 2), qRound(frame.value(3).toDouble() + y / 2));
    }
    void screenshot()
    {
        QTest::qWait(50);
        AppTest::saveScreenshot(window->grabWindow(), QStringLiteral("slx-handle-parts"));
    }
    template <typename Condition>
    static bool waitFor(Condition condition)
    {
        for (int i = 0; i < 300 && !condition(); ++i)
            QTest::qWait(10);
        return condition();
    }

    std::unique_ptr<QmlManager> manager;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<UndoStack> stack;
    std::unique_ptr<Hueloom::Canvas::UI::CanvasViewport> viewport;
    std::unique_ptr<Hueloom::Canvas::UI::SlxItemEditor> editor;
    SheetItemSP card;
    SlxItemSP item;
    SlxItemStateSP state;
    QQuickWindow *window = nullptr;
    QObject *viewer = nullptr;
};

TEST_F(TransformHandleControllersSlx, PickedPartsBecomeTheSelectionAndTakeSwatchesInOneStep)
{
    ASSERT_TRUE(start());
    ASSERT_EQ(call("kind").toString(), QStringLiteral("slxLook"));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at(40, 80));
    QTest::qWait(20);
    EXPECT_EQ(call("selectedParts").toStringList(), QStringList{"Door"});
    QTest::mouseClick(window, Qt::LeftButton, Qt::ShiftModifier, at(280, 80));
    QTest::qWait(20);
    EXPECT_EQ(call("selectedParts").toStringList(), (QStringList{"Door", "Roof"}));

    const int before = stack->stack().count();
    call("applySwatch", QColor(Qt::yellow));
    for (const PartSP &part : slx->parts()) {
        Swatch *swatch = state->colorForPartId(part->uniqueId());
        ASSERT_TRUE(swatch) << part->name().toStdString();
        EXPECT_EQ(swatch->color(), QColor(Qt::yellow)) << part->name().toStdString();
    }
    EXPECT_EQ(stack->stack().count(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Apply Swatch"));

    // A right click on a picked part opens the part menu.
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, at(40, 80));
    ASSERT_TRUE(waitFor([&] { return call("partMenuShown").toBool(); }));
    call("closePartMenu");
    waitFor([&] { return !call("partMenuShown").toBool(); });

    // Picking nothing any more selects the item alone again.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at(280, 80));
    QTest::qWait(20);
    EXPECT_EQ(call("selectedParts").toStringList(), QStringList{"Roof"});
    QTest::mouseClick(window, Qt::LeftButton, Qt::ControlModifier, at(280, 80));
    QTest::qWait(20);
    EXPECT_EQ(call("selectedParts").toStringList(), QStringList{""});

    // A swatch dropped on a part picks it and colours it, in one step.
    const int beforeDrop = stack->stack().count();
    const QPoint roof = at(280, 80);
    EXPECT_TRUE(call("dropSwatchAt", QVariantList{roof.x(), roof.y()}).toBool());
    EXPECT_EQ(call("selectedParts").toStringList(), QStringList{"Roof"});
    Swatch *dropped = state->colorForPartId(slx->parts().at(1)->uniqueId());
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->color(), QColor("orange"));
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

} // namespace
