import QtQuick 2.5
import Hueloom 2.0

// A handle on an edge's middle (or the centre): dragging it onto another
// item's edge anchors that edge.
Item {
    id: circle
    property var canvasViewer: null
    property Item canvasOverlay: null
    property var item: null
    property var itemState: null
    property int edge: 0
    readonly property real radius: 5 * Style.pixelRatio
    readonly property bool highlighted: mouseArea.containsMouse || mouseArea.pressed
    property Item linePainter: null

    width: 2 * radius
    height: 2 * radius

    Rectangle {
        anchors.fill: parent
        radius: circle.radius
        color: circle.highlighted ? Style.secondaryHighlightColor : Style.mainHighlightColor
    }

    // Carries the source of the drag; one pixel and invisible.
    Item {
        id: dragItem
        objectName: "anchorDragItem"
        parent: circle.canvasOverlay ? circle.canvasOverlay : circle
        width: 1
        height: 1
        visible: false
        property var sourceItem: circle.item
        property var sourceState: circle.itemState
        property int sourceEdge: circle.edge
        Drag.keys: ["Hueloom/DropAnchor"]
        Drag.hotSpot.x: 0
        Drag.hotSpot.y: 0
    }

    MouseArea {
        id: mouseArea
        objectName: "anchorCircleMouseArea"
        anchors.fill: parent
        anchors.margins: -4 * Style.pixelRatio
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        property point start
        onPressed: {
            var layer = dragItem.parent;
            start = circle.mapToItem(layer, circle.width / 2, circle.height / 2);
            circle.linePainter = lineComponent.createObject(layer, { x: start.x, y: start.y });
            dragItem.x = start.x;
            dragItem.y = start.y;
        }
        onPositionChanged: {
            if (!pressed)
                return;
            var p = mapToItem(dragItem.parent, mouse.x, mouse.y);
            var dx = p.x - start.x, dy = p.y - start.y;
            if (circle.linePainter) {
                circle.linePainter.width = Math.sqrt(dx * dx + dy * dy);
                circle.linePainter.rotation = Math.atan2(dy, dx) * 180 / Math.PI;
            }
            dragItem.x = p.x;
            dragItem.y = p.y;
            if (!dragItem.Drag.active && (Math.abs(dx) >= 1 || Math.abs(dy) >= 1))
                dragItem.Drag.active = true;
        }
        onReleased: circle.finish(true)
        onCanceled: circle.finish(false)
    }

    function finish(drop) {
        if (linePainter) {
            linePainter.destroy();
            linePainter = null;
        }
        if (dragItem.Drag.active) {
            if (drop)
                dragItem.Drag.drop();
            else
                dragItem.Drag.cancel();
            dragItem.Drag.active = false;
        }
    }

    Component {
        id: lineComponent
        Rectangle {
            objectName: "anchorDragLine"
            height: 1 * Style.pixelRatio
            transformOrigin: Item.TopLeft
            color: Style.secondaryHighlightColor
        }
    }
}
