import QtQuick 2.5

// Drags `dragItem` across the whole window: the item moves up to the window's
// root while dragged, and the drag is published as mainWindow.activeDrag.
// `dropFinished` follows a drop onto a target.
MouseAreaWithTooltip {
    id: area
    property Item dragItem: null
    signal dropFinished()
    // Quick's drag events carry no modifiers: those of the last press.
    property int mouseModifiers: Qt.NoModifier

    anchors.fill: parent
    tooltipWindow: mainWindow ? mainWindow.tooltipWindow : null
    drag.target: dragItem
    drag.smoothed: false

    onPressed: {
        mouseModifiers = mouse.modifiers;
        if (!dragItem || !mainWindow)
            return;
        var hotSpot = dragItem.Drag.hotSpot;
        var point = area.mapToItem(mainWindow, mouse.x, mouse.y);
        dragItem.parent = mainWindow;
        dragItem.x = point.x - hotSpot.x;
        dragItem.y = point.y - hotSpot.y;
        dragItem.z = 1000;
    }
    drag.onActiveChanged: {
        if (!dragItem)
            return;
        if (drag.active) {
            dragItem.Drag.active = true;
            mainWindow.activeDrag = dragItem.Drag;
            return;
        }
        if (dragItem.Drag.active) {
            if (dragItem.Drag.target) {
                dragItem.Drag.drop();
                area.dropFinished();
            } else {
                dragItem.Drag.cancel();
            }
        }
        mainWindow.activeDrag = null;
    }
}
