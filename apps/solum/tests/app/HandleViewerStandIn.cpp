/*
 * Builds the QML source of a small viewer item and drives the item made from it. standIn() wraps a
 * test's members in a fixed Item. start() fills in two properties from C++ and then runs the
 * item's own QML start() through call(), the one route into the item's functions. itemsManager and
 * handles stay null until that start() has run, so select() and controllerKind() work only
 * afterwards.
 */
#include "HandleViewerStandIn.h"

#include <gtest/gtest.h>

#include <QObject>

namespace HandleViewer {

QByteArray imports()
{
    // The item's start() makes the handle manager through the TransformHandleManager qualifier, so
    // the name after "as" has to match.
    return "import Hueloom.Canvas.Managers 2.0\n"
           "import Hueloom.Canvas.Scripts 2.0 as CanvasScripts\n"
           "import \"Canvas/Controls/TransformHandles/TransformHandleManager.js\" as TransformHandleManager\n";
}

QByteArray standIn(const QByteArray &members)
{
    // The text leaves the Item open for the members. The camera takes canvas (100, 40) to viewer
    // (70, 30), and invertedCamera is bound to it, so it follows a changed camera.
    static const QByteArray head = R"(
Item {
    id: canvasViewer
    objectName: "viewer"
    anchors.fill: parent
    property matrix4x4 camera: Qt.matrix4x4(0.5, 0, 0, 20, 0, 0.5, 0, 10, 0, 0, 1, 0, 0, 0, 0, 1)
    property matrix4x4 invertedCamera: camera.inverted()
    property matrix4x4 projection: Qt.matrix4x4()
    property int mode: 0
    property int selectionDepth: 1
    property var undoStack: null
    property var currentSheet: null
    property var controller: null
    property var itemsManager: null
    property var handles: null
    signal started()
    function start() {
        itemsManager = new ItemsManager.ItemsManager(null, canvasViewer, null, null)
        handles = new TransformHandleManager.TransformHandleManager(null, canvasViewer, overlay)
        itemsManager.transformHandleManager = handles
        started()
    }
    function select(items) { itemsManager.setSelection(items) }
    function loadComponent(url) { return Qt.createComponent(url) }
    // A text's edit gives back the panels the viewer hid for it.
    property int popoversRestored: 0
    function restorePinnedPopovers() { popoversRestored++ }
    function controllerKind() {
        var c = handles.currentTransformHandle
        if (!c) return ""
        for (var key in handles.controllers)
            if (handles.controllers[key] === c) return key
        return "other"
    }
    function partMenuShown() {
        var c = handles.currentTransformHandle
        return !!c && !!c.partContextMenu && c.partContextMenu.__popupVisible
    }
    function closePartMenu() {
        var c = handles.currentTransformHandle
        if (c && c.partContextMenu && c.partContextMenu.__popupVisible) c.partContextMenu.__dismissMenu()
    }
    // Picks dropped on the canvas go to the selection's handle, as the
    // viewer hands them on.
    DropArea {
        anchors.fill: parent
        keys: ["Hueloom/PickItem"]
        onDropped: canvasViewer.handles.currentTransformHandle.onDragDropped(drop)
    }
    // The canvas overlay as the window has it: painters drawn in turn.
    Canvas {
        id: overlay
        objectName: "overlay"
        anchors.fill: parent
        property var painters: []
        function registerPainter(p) { if (painters.indexOf(p) < 0) { painters.push(p); requestPaint() } }
        function removePainter(p) { var i = painters.indexOf(p); if (i >= 0) { painters.splice(i, 1); requestPaint() } }
        function updateIfHasPainters() { if (painters.length > 0) requestPaint() }
        onPaint: {
            var context = getContext("2d")
            context.clearRect(0, 0, width, height)
            for (var i = 0; i < painters.length; ++i)
                painters[i].paint(overlay, context)
        }
    }
)";
    // The brace closes the Item that head opened. Members whose last line is a // comment need a
    // newline at the end, or the brace becomes part of that comment.
    return head + members + "}\n";
}

void start(QObject *viewer, QObject *undoStack, QObject *sheet)
{
    // Both properties are set before the call, so whatever runs inside start() or on started() can
    // already read them.
    viewer->setProperty("undoStack", QVariant::fromValue(undoStack));
    viewer->setProperty("currentSheet", QVariant::fromValue(sheet));
    call(viewer, "start");
}

QVariant call(QObject *viewer, const char *method, const QVariant &argument)
{
    QVariant result;
    // QML functions take and return QVariant, hence the types here. An invalid argument selects
    // the call without arguments, so an invalid QVariant cannot be passed on to a function that
    // expects one.
    const bool ok = argument.isValid() ? QMetaObject::invokeMethod(viewer, method, Q_RETURN_ARG(QVariant, result),
                                                                   Q_ARG(QVariant, argument))
                                       : QMetaObject::invokeMethod(viewer, method, Q_RETURN_ARG(QVariant, result));
    // The expectation does not end the test: after a failed call the caller gets an invalid
    // QVariant and goes on.
    EXPECT_TRUE(ok) << method;
    return result;
}

} // namespace HandleViewer
