import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0
import "AnchorVertex.js" as Vertex

// One anchor drawn from its edge towards the target, with its offset editor
// in the anchoring mode.
Item {
    id: editor
    property var canvasViewer: null
    property var anchor: null
    property var itemState: null
    readonly property bool anchoring: !!canvasViewer && canvasViewer.mode === canvasViewer.kModeAnchoring
    readonly property bool hovered: lineMouse.containsMouse
    property real lineAngle: 0

    anchors.fill: parent
    enabled: anchoring

    function recompute() {
        if (!anchor || !itemState || !canvasViewer) {
            line.visible = false;
            return;
        }
        var start = Vertex.edgeWorldPoint(itemState, anchor.edge);
        if (!start) {
            line.visible = false;
            return;
        }
        var end = Qt.vector2d(start.x, start.y);
        switch (anchor.edge) {
        case Vertex.kEdgeTop: end.y -= anchor.offset; break;
        case Vertex.kEdgeRight: end.x += anchor.offset; break;
        case Vertex.kEdgeBottom: end.y += anchor.offset; break;
        case Vertex.kEdgeLeft: end.x -= anchor.offset; break;
        }
        var a = Vertex.worldToViewer(canvasViewer, start), b = Vertex.worldToViewer(canvasViewer, end);
        var pa = editor.mapFromItem(canvasViewer, a.x, a.y), pb = editor.mapFromItem(canvasViewer, b.x, b.y);
        var l = Vertex.lineBetween(pa, pb);
        line.x = l.x;
        line.y = l.y;
        line.width = l.length;
        line.rotation = l.angle;
        lineAngle = ((l.angle % 360) + 360) % 360;
        line.visible = true;
        placeOffsetEditor(pa, pb);
    }
    // Upright, beside the line's middle: to one side for angles in [0, 180),
    // to the other otherwise, half the editor's width or height further.
    function placeOffsetEditor(pa, pb) {
        var mx = (pa.x + pb.x) / 2, my = (pa.y + pb.y) / 2;
        var t = lineAngle * Math.PI / 180;
        var side = lineAngle < 180 ? 1 : -1;
        var rest = lineAngle % 180;
        var half = rest >= 45 && rest < 135 ? offsetEditor.width / 2 : offsetEditor.height / 2;
        var distance = 10 * Style.pixelRatio + half;
        // The normal of the line.
        var nx = -Math.sin(t) * side, ny = Math.cos(t) * side;
        offsetEditor.x = mx + nx * distance - offsetEditor.width / 2;
        offsetEditor.y = my + ny * distance - offsetEditor.height / 2;
    }

    onAnchorChanged: recompute()
    onItemStateChanged: recompute()
    onWidthChanged: recompute()
    onHeightChanged: recompute()
    Component.onCompleted: recompute()

    Connections {
        target: editor.anchor
        ignoreUnknownSignals: true
        function onOffsetChanged() { editor.recompute() }
        function onEdgeChanged() { editor.recompute() }
        function onTargetEdgeChanged() { editor.recompute() }
        function onTargetItemChanged() { editor.recompute() }
    }
    Connections {
        target: editor.itemState ? editor.itemState.worldTransform : null
        ignoreUnknownSignals: true
        function onObjectChanged() { editor.recompute() }
    }
    Connections {
        target: editor.canvasViewer
        ignoreUnknownSignals: true
        function onCameraChanged() { editor.recompute() }
        function onProjectionChanged() { editor.recompute() }
    }

    Rectangle {
        id: line
        objectName: "anchorLine"
        visible: false
        height: (editor.anchoring ? 2 : 1) * Style.pixelRatio
        transformOrigin: Item.TopLeft
        opacity: editor.anchoring ? 1 : 0.25
        color: editor.hovered ? Style.secondaryHighlightColor : Style.mainHighlightColor
        focus: editor.hovered
        Keys.onDeletePressed: {
            var owner = editor.anchor ? editor.anchor.owningItem : null;
            if (editor.hovered && owner)
                owner.removeEdgeAnchor(editor.anchor.edge);
        }
        MouseArea {
            id: lineMouse
            objectName: "anchorLineMouseArea"
            anchors.fill: parent
            anchors.topMargin: -3 * Style.pixelRatio
            anchors.bottomMargin: -3 * Style.pixelRatio
            hoverEnabled: true
            onContainsMouseChanged: if (containsMouse) line.forceActiveFocus()
        }
    }

    SlideFloatControl {
        id: offsetEditor
        objectName: "anchorOffsetEditor"
        property var canvasViewer: editor.canvasViewer
        visible: editor.anchoring && line.visible
        enabled: !!editor.anchor && !!editor.anchor.owningItem && !editor.anchor.owningItem.isLocked
        forcedWidthValue: 70 * Style.pixelRatio
        decimals: 0
        minimum: -1000000
        maximum: 1000000
        speedMultiplier: 0.001
        dimensionString: "px"
        undoString: "Change Offset"
        onSlideValueChanged: if (editor.anchor && editor.anchor.offset !== value) editor.anchor.offset = value
    }
    Binding { target: offsetEditor; property: "value"; value: editor.anchor ? editor.anchor.offset : 0 }
}
