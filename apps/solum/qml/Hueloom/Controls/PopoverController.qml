import QtQuick 2.5
import Hueloom 2.0

// Creates its popover on demand and shows it just above itself.
Item {
    id: controller
    property string popoverTitle
    property Item popoverParent: null
    property Component popoverContentComponent: null
    property bool spawnPopoverOnCreation: false
    property bool dockPopoverOnCreation: false
    property bool pinPopoverOnCreation: false
    property bool pinPopoverOnShow: false
    property bool allowPinning: false
    property bool allowClosing: false
    property bool allowDocking: false
    property bool dockToRight: false
    property bool showTitleBarWhenDocked: true
    property var canvasViewer: null
    property real initialWidth: Style.popoverInitialWidth
    property real initialHeight: Style.popoverInitialHeight
    property var __popup: null
    readonly property bool isSwitchedOn: __popup !== null && __popup.visible
    property var resetPosition: resetPositionDefault
    signal hideUnpinned()
    signal settingsChanged(string settingsString)

    function resetPositionDefault(firstOpen) {
        var point = controller.mapToItem(popoverParent, controller.width / 2, 0);
        __popup.x = Math.max(5, Math.ceil(point.x - __popup.width / 2));
        __popup.y = point.y - __popup.height;
    }
    function spawnPopup() {
        if (__popup !== null)
            return false;
        var popup = popoverComponent.createObject(popoverParent, {
            "title": popoverTitle, "contentComponent": popoverContentComponent, "allowPinning": allowPinning,
            "allowClosing": allowClosing, "allowDocking": allowDocking, "dockToRight": dockToRight,
            "showTitleBarWhenDocked": showTitleBarWhenDocked, "initialWidth": initialWidth,
            "initialHeight": initialHeight, "canvasViewer": canvasViewer, "visible": false });
        if (dockPopoverOnCreation)
            popup.docked = true;
        popup.dockedChanged.connect(function () { controller.settingsChanged(popup.settingsString()); });
        popup.pinnedChanged.connect(function () { controller.settingsChanged(popup.settingsString()); });
        popup.closeButtonPressed.connect(function () { controller.hidePopup(); });
        __popup = popup;
        return true;
    }
    function showPopup() {
        if (isSwitchedOn)
            return;
        hideUnpinned();
        var firstOpen = spawnPopup();
        if (__popup.docked)
            __popup.docked = true;
        if (__popup.docked || pinPopoverOnShow)
            __popup.pinned = true;
        __popup.visible = true;
        resetPosition(firstOpen);
    }
    function hidePopup() {
        if (__popup === null)
            return;
        __popup.pinned = false;
        __popup.visible = false;
    }
    function togglePopup() {
        if (isSwitchedOn)
            hidePopup();
        else
            showPopup();
    }
    Component {
        id: popoverComponent
        Popover {}
    }
    Timer {
        id: creationTimer
        interval: 100
        repeat: false
        onTriggered: {
            if (controller.pinPopoverOnCreation) {
                controller.showPopup();
                controller.__popup.pinned = true;
            } else {
                controller.spawnPopup();
            }
        }
    }
    Component.onCompleted: if (pinPopoverOnCreation || spawnPopoverOnCreation) creationTimer.start()
}
