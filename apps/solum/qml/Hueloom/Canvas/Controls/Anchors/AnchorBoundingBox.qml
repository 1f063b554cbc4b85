import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0
import "AnchorBoundingBox.js" as BoxJS
import "AnchorVertex.js" as Vertex

// The edges and anchor handles of one item in the anchoring mode.
Item {
    id: box
    property var canvasViewer: null
    property Item canvasOverlay: null
    property var item: null
    property var itemState: null

    readonly property bool rotated: BoxJS.isRotated(itemState)
    readonly property bool autoSized: BoxJS.isAutoSizedText(item)
    readonly property bool handlesShown: !!item && !!itemState && !rotated && !autoSized
    readonly property bool circlesShown: handlesShown && BoxJS.canStartAnchors(item)

    anchors.fill: parent

    function recompute() {
        var geometry = item && itemState && canvasViewer ? BoxJS.layout(box, canvasViewer, itemState) : null;
        if (!geometry)
            return;
        var edges = [topEdge, rightEdge, bottomEdge, leftEdge];
        for (var i = 0; i < 4; ++i) {
            edges[i].x = geometry.edges[i].x;
            edges[i].y = geometry.edges[i].y;
            edges[i].rotation = geometry.edges[i].angle;
            edges[i].length = geometry.edges[i].length;
        }
        var circles = [topCircle, rightCircle, bottomCircle, leftCircle, centreCircle];
        for (var j = 0; j < 5; ++j) {
            circles[j].x = geometry.circles[j].x - circles[j].width / 2;
            circles[j].y = geometry.circles[j].y - circles[j].height / 2;
        }
        resetRotation.x = geometry.centre.x - resetRotation.width / 2;
        resetRotation.y = geometry.centre.y - resetRotation.height / 2;
        autoSizeOff.x = geometry.centre.x - autoSizeOff.width / 2;
        autoSizeOff.y = geometry.centre.y - autoSizeOff.height / 2;
    }

    onItemStateChanged: recompute()
    onItemChanged: recompute()
    onWidthChanged: recompute()
    onHeightChanged: recompute()

    Connections {
        target: box.itemState ? box.itemState.worldTransform : null
        ignoreUnknownSignals: true
        function onObjectChanged() { box.recompute() }
    }
    Connections {
        target: box.itemState
        ignoreUnknownSignals: true
        function onSizeChanged() { box.recompute() }
    }
    Connections {
        target: box.item
        ignoreUnknownSignals: true
        function onSizeChanged() { box.recompute() }
        function onFitContentChanged() { box.recompute() }
        function onIsLockedChanged() { box.recompute() }
    }
    Connections {
        target: box.canvasViewer
        ignoreUnknownSignals: true
        function onCameraChanged() { box.recompute() }
        function onProjectionChanged() { box.recompute() }
    }

    Item {
        id: handles
        anchors.fill: parent
        visible: box.handlesShown

        EdgeAnchors {
            objectName: "boundingBoxAnchors"
            canvasViewer: box.canvasViewer
            item: box.item
            itemState: box.itemState
        }

        AnchorEdge { id: topEdge; objectName: "edgeTop"; edge: Vertex.kEdgeTop; canvasViewer: box.canvasViewer; item: box.item; itemState: box.itemState }
        AnchorEdge { id: rightEdge; objectName: "edgeRight"; edge: Vertex.kEdgeRight; canvasViewer: box.canvasViewer; item: box.item; itemState: box.itemState }
        AnchorEdge { id: bottomEdge; objectName: "edgeBottom"; edge: Vertex.kEdgeBottom; canvasViewer: box.canvasViewer; item: box.item; itemState: box.itemState }
        AnchorEdge { id: leftEdge; objectName: "edgeLeft"; edge: Vertex.kEdgeLeft; canvasViewer: box.canvasViewer; item: box.item; itemState: box.itemState }

        Item {
            anchors.fill: parent
            visible: box.circlesShown
            AnchorCircle { id: topCircle; objectName: "circleTop"; edge: Vertex.kEdgeTop; canvasViewer: box.canvasViewer; canvasOverlay: box.canvasOverlay; item: box.item; itemState: box.itemState }
            AnchorCircle { id: rightCircle; objectName: "circleRight"; edge: Vertex.kEdgeRight; canvasViewer: box.canvasViewer; canvasOverlay: box.canvasOverlay; item: box.item; itemState: box.itemState }
            AnchorCircle { id: bottomCircle; objectName: "circleBottom"; edge: Vertex.kEdgeBottom; canvasViewer: box.canvasViewer; canvasOverlay: box.canvasOverlay; item: box.item; itemState: box.itemState }
            AnchorCircle { id: leftCircle; objectName: "circleLeft"; edge: Vertex.kEdgeLeft; canvasViewer: box.canvasViewer; canvasOverlay: box.canvasOverlay; item: box.item; itemState: box.itemState }
            AnchorCircle { id: centreCircle; objectName: "circleCentre"; edge: Vertex.kEdgeUndefined; canvasViewer: box.canvasViewer; canvasOverlay: box.canvasOverlay; item: box.item; itemState: box.itemState }
        }
    }

    ObButton {
        id: resetRotation
        objectName: "resetRotationButton"
        visible: !!box.item && !!box.itemState && box.rotated
        text: qsTr("Reset Rotation")
        tooltip: qsTr("Reset item's rotation to add anchors.")
        onClicked: if (box.itemState) box.itemState.worldTransform.rotation = 0
    }
    ObButton {
        id: autoSizeOff
        objectName: "autoSizeOffButton"
        visible: !!box.item && !!box.itemState && !box.rotated && box.autoSized
        text: qsTr("Turn Off Auto-size")
        tooltip: qsTr("Turn off Auto-size option of text asset.")
        onClicked: {
            if (!box.item || !box.itemState)
                return;
            box.item.size = box.itemState.size;
            box.item.fitContent = false;
        }
    }
}
