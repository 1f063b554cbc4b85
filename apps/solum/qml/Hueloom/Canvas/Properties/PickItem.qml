import QtQuick 2.5
import Hueloom 2.0

// Laid over a "Drag to pick" button: dragging from it onto an item of the
// canvas hands that item (and the part under the pointer) to `picked`. While
// the pick lasts the properties popover keeps its selection and the transform
// handles stay frozen; what the pick changes is one undo step.
MouseArea {
    id: picker
    property var canvasViewer: null
    property Item overlay: null
    // function (item, part) -> bool: which items may be picked.
    property var accepts: null
    property bool picking: false
    property var rememberedSheet: null
    property point pressPoint: Qt.point(0, 0)
    property point pointer: Qt.point(0, 0)
    readonly property bool dragging: dragProxy.Drag.active
    signal picked(var item, var part)

    anchors.fill: parent

    function itemsManager() {
        return canvasViewer && canvasViewer.itemsManager ? canvasViewer.itemsManager : null;
    }
    function setFrozen(frozen) {
        var manager = itemsManager();
        if (!manager)
            return;
        if (manager.propertiesManager)
            manager.propertiesManager.lockSelection(frozen);
        var handles = manager.transformHandleManager;
        if (handles)
            handles.freezeHandle(frozen);
    }
    function isAccepted(item, part) {
        return !!item && (!accepts || accepts(item, part || null));
    }
    // What the canvas asks of a pick being dragged over it.
    function filterSelection(candidate, part, depth) {
        return isAccepted(candidate, part) ? candidate : null;
    }
    // The step opens with the pick itself, so a pick that ends on nothing
    // leaves no empty step behind.
    function pickItem(item, part, depth) {
        if (!isAccepted(item, part))
            return;
        var stack = canvasViewer ? canvasViewer.undoStack : null;
        if (stack)
            stack.beginMacro(qsTr("Pick item to track"));
        picked(item, part || null);
        if (stack)
            stack.endMacro();
    }
    function start() {
        if (picking)
            return;
        picking = true;
        rememberedSheet = canvasViewer ? canvasViewer.currentSheet : null;
        setFrozen(true);
    }
    function finish() {
        if (!picking)
            return;
        picking = false;
        dragProxy.Drag.active = false;
        if (canvasViewer && rememberedSheet && canvasViewer.currentSheet !== rememberedSheet)
            canvasViewer.currentSheet = rememberedSheet;
        rememberedSheet = null;
        setFrozen(false);
    }
    function overlayPoint(x, y) {
        return overlay ? mapToItem(overlay, x, y) : Qt.point(x, y);
    }

    onPressed: {
        start();
        pressPoint = overlayPoint(mouse.x, mouse.y);
        pointer = pressPoint;
    }
    onPositionChanged: {
        if (!picking)
            return;
        pointer = overlayPoint(mouse.x, mouse.y);
        dragProxy.x = pointer.x;
        dragProxy.y = pointer.y;
        if (!dragProxy.Drag.active && Math.abs(pointer.x - pressPoint.x) + Math.abs(pointer.y - pressPoint.y) >= 1)
            dragProxy.Drag.active = true;
    }
    onReleased: {
        if (dragProxy.Drag.active)
            dragProxy.Drag.drop();
        finish();
    }
    onCanceled: finish()
    Component.onDestruction: finish()

    // The dragged object: the pointer itself, on the overlay.
    Item {
        id: dragProxy
        parent: picker.overlay ? picker.overlay : picker
        width: 1
        height: 1
        Drag.keys: ["Hueloom/PickItem"]
        Drag.source: picker
        Drag.dragType: Drag.Internal
    }
    Rectangle {
        objectName: "pickLine"
        parent: picker.overlay ? picker.overlay : picker
        visible: picker.dragging
        x: picker.pressPoint.x
        y: picker.pressPoint.y
        width: Math.sqrt(Math.pow(picker.pointer.x - picker.pressPoint.x, 2)
                         + Math.pow(picker.pointer.y - picker.pressPoint.y, 2))
        height: 1 * Style.pixelRatio
        color: "black"
        transformOrigin: Item.TopLeft
        rotation: Math.atan2(picker.pointer.y - picker.pressPoint.y, picker.pointer.x - picker.pressPoint.x) * 180
                  / Math.PI
    }
}
