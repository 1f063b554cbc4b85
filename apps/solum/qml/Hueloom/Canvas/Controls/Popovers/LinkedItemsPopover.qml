import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0

// The "Linked Items" popover: closing hides it; neither pinned by its own
// button nor renamed.
Popover {
    id: popover
    title: qsTr("Linked Items")
    allowClosing: true
    allowPinning: false
    allowRenaming: false
    contentComponent: Component { LinkedItemsPopoverContent { canvasViewer: popover.canvasViewer } }
    onCloseButtonPressed: {
        popover.pinned = false;
        popover.visible = false;
    }
}
