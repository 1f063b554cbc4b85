import QtQuick 2.5
import Hueloom 2.0
import "AnchorEdge.js" as EdgeJS

// One edge of an item's box; takes anchor drags from other items' circles.
Item {
    id: edgeLine
    property var canvasViewer: null
    property var item: null
    property var itemState: null
    property int edge: 0
    property bool anchoring: true
    property bool accepting: false
    property real length: 0
    readonly property real thickness: (anchoring ? 2 : 1) * Style.pixelRatio

    width: length
    height: thickness
    transformOrigin: Item.TopLeft

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: -edgeLine.thickness / 2
        anchors.bottomMargin: edgeLine.thickness / 2
        color: edgeLine.accepting ? Style.secondaryHighlightColor : Style.mainHighlightColor
    }
    DropArea {
        objectName: "anchorDropArea"
        x: -5 * Style.pixelRatio
        y: -5 * Style.pixelRatio - edgeLine.thickness / 2
        width: edgeLine.width + 10 * Style.pixelRatio
        height: edgeLine.thickness + 10 * Style.pixelRatio
        keys: ["Hueloom/DropAnchor"]
        onEntered: {
            edgeLine.accepting = EdgeJS.accepts(edgeLine.item, edgeLine.edge, drag.source);
            drag.accepted = edgeLine.accepting;
        }
        onExited: edgeLine.accepting = false
        onDropped: {
            var source = drop.source;
            if (edgeLine.accepting && EdgeJS.accepts(edgeLine.item, edgeLine.edge, source)) {
                EdgeJS.createAnchor(source, edgeLine.item, edgeLine.itemState, edgeLine.edge,
                                    edgeLine.canvasViewer ? edgeLine.canvasViewer.undoStack : null);
                drop.accept();
            }
            edgeLine.accepting = false;
        }
    }
}
