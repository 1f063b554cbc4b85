import QtQuick 2.5

// The anchors of one item, each as a line from its edge.
Item {
    id: list
    property var canvasViewer: null
    property var item: null
    property var itemState: null

    anchors.fill: parent

    Repeater {
        model: list.item && list.itemState ? list.item.edgeAnchorsObj : []
        delegate: EdgeAnchorEditor {
            canvasViewer: list.canvasViewer
            anchor: modelData
            itemState: list.itemState
        }
    }
}
