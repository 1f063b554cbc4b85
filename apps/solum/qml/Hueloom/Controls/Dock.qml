import QtQuick 2.5

// One docked popover per side of the canvas.
QtObject {
    property var dockedItem: null
    readonly property real width: dockedItem && dockedItem.visible && dockedItem.docked ? dockedItem.width : 0

    function dock(givenItem) {
        if (givenItem === dockedItem)
            return;
        var previous = dockedItem;
        if (previous && previous.docked) {
            previous.pinned = false;
            previous.visible = false;
        }
        dockedItem = givenItem ? givenItem : null;
    }
}
