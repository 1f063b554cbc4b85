import QtQuick 2.5
import Hueloom 2.0

// A tool icon that toggles its popover; opening one hides every unpinned one.
ToolIcon {
    id: button
    property url sourceOn
    property url sourceOff
    property alias popoverTitle: controller.popoverTitle
    property alias popoverParent: controller.popoverParent
    property alias popoverContentComponent: controller.popoverContentComponent
    property alias dockToRight: controller.dockToRight
    property alias allowClosing: controller.allowClosing
    property alias spawnPopoverOnCreation: controller.spawnPopoverOnCreation
    property alias dockPopoverOnCreation: controller.dockPopoverOnCreation
    property alias pinPopoverOnCreation: controller.pinPopoverOnCreation
    property alias pinPopoverOnShow: controller.pinPopoverOnShow
    property alias showTitleBarWhenDocked: controller.showTitleBarWhenDocked
    property alias __popup: controller.__popup
    property alias canvasView: controller.canvasViewer
    property alias resetPosition: controller.resetPosition
    property alias initialWidth: controller.initialWidth
    property alias initialHeight: controller.initialHeight
    signal settingsChanged(string settingsString)

    function showPopup() { controller.showPopup(); }
    function hidePopup() { controller.hidePopup(); }
    function togglePopup() { controller.togglePopup(); }

    source: controller.isSwitchedOn ? sourceOn : sourceOff
    onClicked: controller.togglePopup()

    PopoverController {
        id: controller
        anchors.fill: parent
        popoverParent: typeof canvasViewer !== "undefined" && canvasViewer && canvasViewer.parent ? canvasViewer.parent : null
        onHideUnpinned: if (typeof popoverManager !== "undefined" && popoverManager) popoverManager.hideUnpinned()
        onSettingsChanged: button.settingsChanged(settingsString)
    }
}
