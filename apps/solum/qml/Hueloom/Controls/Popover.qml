import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0

// A floating panel over the canvas: movable, resizable, pinnable, lockable,
// renamable and dockable to one side.
Rectangle {
    id: popover
    property Component contentComponent: null
    property Component bottomBarComponent: null
    readonly property alias content: contentLoader.item
    property string title
    property string titleForRename: title
    property url iconImageSource
    property bool allowRenaming: false
    property bool allowPinning: false
    property bool allowClosing: false
    property bool allowDocking: false
    property bool dockToRight: true
    property bool showTitleBarWhenDocked: true
    property real initialWidth: Style.popoverInitialWidth
    property real initialHeight: Style.popoverInitialHeight
    property real minWidth: initialWidth
    property real minHeight: initialHeight
    property bool locked: false
    property bool pinned: false
    property bool docked: false
    property real undockedX: x
    property real undockedY: y
    property real undockedWidth: initialWidth
    property real undockedHeight: initialHeight
    property var canvasViewer: null
    property var overlay: null
    property real resizeBarWidth: Style.genericMarginsAndSpacing
    property bool __allowPinningUndocked: false
    property real __parentWidth: parent ? parent.width : 0
    property real __parentHeight: parent ? parent.height : 0
    signal aboutToDock(var popover)
    signal titleRenamed(string titleText)
    signal closeButtonPressed(var popover)

    width: initialWidth
    height: initialHeight
    color: Style.popoverColor
    border.color: Style.popoverBorderColor
    border.width: Style.popoverBorderWidth
    radius: docked ? 0 : Style.popoverCornerRadius

    function settingsString() {
        return (pinned ? "visible" : "hidden") + (docked ? ";docked" : "");
    }
    function hasManager() {
        return typeof popoverManager !== "undefined" && popoverManager;
    }
    function sideDock() {
        if (dockToRight)
            return typeof rightDock !== "undefined" ? rightDock : null;
        return typeof leftDock !== "undefined" ? leftDock : null;
    }
    function bringToFront() {
        if (hasManager())
            popoverManager.bringPopoverToFront(popover);
    }
    function bringToBack() {
        if (hasManager())
            popoverManager.bringPopoverToBack(popover);
    }
    // An undocked popover stands beside the popovers docked at either side
    // rather than over them.
    readonly property real __leftDockWidth: typeof leftDock !== "undefined" && leftDock ? leftDock.width : 0
    readonly property real __rightDockWidth: typeof rightDock !== "undefined" && rightDock ? rightDock.width : 0
    function clampX() {
        if (!parent || docked)
            return;
        var limited = Math.max(__leftDockWidth, Math.min(x, parent.width - __rightDockWidth - width));
        if (limited !== x)
            x = limited;
    }
    on__LeftDockWidthChanged: clampX()
    on__RightDockWidthChanged: clampX()
    function clampY() {
        if (!parent || docked)
            return;
        var limited = Math.max(0, Math.min(y, parent.height - height));
        if (limited !== y)
            y = limited;
    }
    onXChanged: clampX()
    onYChanged: clampY()
    on__ParentWidthChanged: {
        if (!docked && __previousParentWidth > 0)
            x = Math.round(x * __parentWidth / __previousParentWidth);
        __previousParentWidth = __parentWidth;
    }
    on__ParentHeightChanged: {
        if (!docked && __previousParentHeight > 0)
            y = Math.round(y * __parentHeight / __previousParentHeight);
        __previousParentHeight = __parentHeight;
    }
    property real __previousParentWidth: 0
    property real __previousParentHeight: 0

    onVisibleChanged: {
        if (!visible)
            return;
        if (docked) {
            var dock = sideDock();
            if (dock)
                dock.dock(popover);
            bringToBack();
        } else {
            bringToFront();
        }
    }
    onDockedChanged: {
        var dock = sideDock();
        if (docked) {
            aboutToDock(popover);
            __allowPinningUndocked = allowPinning;
            allowPinning = false;
            minWidth = 0;
            minHeight = 0;
            undockedX = x;
            undockedY = y;
            undockedWidth = width;
            undockedHeight = height;
            if (canvasViewer) {
                anchors.top = canvasViewer.top;
                anchors.bottom = canvasViewer.bottom;
                if (dockToRight)
                    anchors.right = canvasViewer.parent.right;
                else
                    anchors.left = canvasViewer.parent.left;
            }
            if (visible && dock)
                dock.dock(popover);
            bringToBack();
        } else {
            allowPinning = __allowPinningUndocked;
            anchors.top = undefined;
            anchors.bottom = undefined;
            anchors.right = undefined;
            anchors.left = undefined;
            minWidth = initialWidth;
            minHeight = initialHeight;
            width = undockedWidth;
            height = undockedHeight;
            x = undockedX;
            y = undockedY;
            if (dock && dock.dockedItem === popover)
                dock.dock(null);
            bringToFront();
        }
    }
    Component.onCompleted: {
        __previousParentWidth = __parentWidth;
        __previousParentHeight = __parentHeight;
        if (hasManager())
            popoverManager.storePopover(popover);
    }
    Component.onDestruction: if (hasManager()) popoverManager.forgetPopover(popover)

    // Nothing under the popover gets the pointer.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.MiddleButton | Qt.RightButton
        onClicked: popover.bringToFront()
        onWheel: wheel.accepted = true
    }

    Item {
        id: titleBar
        visible: !popover.docked || popover.showTitleBarWhenDocked
        width: parent.width
        height: visible ? Style.popoverTitleBarHeight : 0

        MouseArea {
            id: titleDrag
            anchors.fill: parent
            drag.target: popover.docked ? null : popover
            cursorShape: popover.docked ? Qt.ArrowCursor : pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
            onPressed: popover.bringToFront()
            onPositionChanged: if (drag.active) popover.pinned = true
            onDoubleClicked: {
                if (popover.allowRenaming && !popover.locked) {
                    renameField.text = popover.titleForRename;
                    renameField.visible = true;
                    renameField.forceActiveFocus();
                    renameField.selectAll();
                }
            }
        }
        Rectangle {
            id: lockButton
            visible: popover.bottomBarComponent !== null || String(popover.iconImageSource).length > 0
            x: Style.smallerMarginsAndSpacing
            anchors.verticalCenter: parent.verticalCenter
            width: Style.popoverPinButtonHeightWidth
            height: width
            radius: width / 2
            border.width: Style.popoverPinButtonBorderWidth
            color: popover.locked ? Style.popoverLockButtonActiveColor : Style.popoverLockButtonInactiveColor
            Image {
                anchors.fill: parent
                anchors.margins: 3
                source: popover.iconImageSource
                fillMode: Image.PreserveAspectFit
            }
            MouseAreaWithTooltip {
                anchors.fill: parent
                tooltip: popover.locked ? qsTr("Unlock Item") : qsTr("Lock Item")
                tooltipWindow: typeof mainWindow !== "undefined" && mainWindow ? mainWindow.tooltipWindow : null
                onClicked: popover.locked = !popover.locked
            }
        }
        Text {
            id: titleText
            anchors.left: lockButton.visible ? lockButton.right : parent.left
            anchors.leftMargin: Style.genericMarginsAndSpacing
            anchors.right: buttons.left
            anchors.rightMargin: Style.smallerMarginsAndSpacing
            anchors.verticalCenter: parent.verticalCenter
            visible: !renameField.visible
            text: popover.title
            elide: Text.ElideLeft
            font.pixelSize: Style.popoverTitleFontPixelSize
            color: Style.popoverTitleColor
            MouseAreaWithTooltip {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                tooltip: popover.allowRenaming ? qsTr("Item Name (Double click to edit)") : ""
                tooltipWindow: typeof mainWindow !== "undefined" && mainWindow ? mainWindow.tooltipWindow : null
            }
        }
        TextFieldStyled {
            id: renameField
            visible: false
            anchors.fill: titleText
            maximumLength: 30
            onAccepted: {
                if (text !== popover.title)
                    popover.titleRenamed(text);
                visible = false;
            }
            onEditingFinished: visible = false
        }
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: Style.smallerMarginsAndSpacing
            anchors.verticalCenter: parent.verticalCenter
            spacing: Style.smallerMarginsAndSpacing
            PropertyButton {
                visible: popover.allowDocking
                isFlat: true
                text: popover.docked ? "\u21e4" : "\u21e5"
                tooltip: popover.docked ? qsTr("Undock item from the side panel") : qsTr("Dock item to the side panel")
                onClicked: popover.docked = !popover.docked
            }
            Rectangle {
                id: pinButton
                objectName: "pinButton"
                visible: popover.allowPinning
                width: Style.popoverPinButtonHeightWidth
                height: width
                radius: width / 2
                color: popover.pinned ? Style.popoverPinnedButtonColor : Style.popoverPinnedInactiveColor
                Text {
                    anchors.centerIn: parent
                    text: "\u2022"
                    color: popover.pinned ? "white" : Style.popoverTitleColor
                }
                MouseAreaWithTooltip {
                    anchors.fill: parent
                    tooltip: popover.pinned ? qsTr("Unpin Popover") : qsTr("Pin Popover")
                    tooltipWindow: typeof mainWindow !== "undefined" && mainWindow ? mainWindow.tooltipWindow : null
                    onClicked: popover.pinned = !popover.pinned
                }
            }
            Text {
                id: closeButton
                objectName: "closeButton"
                visible: popover.allowClosing && !popover.allowPinning
                text: "\u2715"
                color: Style.popoverTitleColor
                opacity: closeArea.containsMouse ? 1.0 : 0.5
                MouseAreaWithTooltip {
                    id: closeArea
                    anchors.fill: parent
                    tooltip: qsTr("Close Popover")
                    tooltipWindow: typeof mainWindow !== "undefined" && mainWindow ? mainWindow.tooltipWindow : null
                    onClicked: popover.closeButtonPressed(popover)
                }
            }
        }
    }
    Loader {
        id: contentLoader
        anchors.top: titleBar.visible ? titleBar.bottom : parent.top
        anchors.topMargin: titleBar.visible ? 0 : Style.genericMarginsAndSpacing
        anchors.bottom: bottomBar.visible ? bottomBar.top : parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Style.popoverContentLeftMargin
        anchors.rightMargin: Style.popoverContentRightMargin
        sourceComponent: popover.contentComponent
        clip: true
    }
    Item {
        id: bottomBar
        visible: popover.bottomBarComponent !== null
        anchors.bottom: parent.bottom
        width: parent.width
        height: visible ? Style.popoversActionsBarHeight : 0
        Separator { anchors.top: parent.top }
        Loader {
            anchors.fill: parent
            anchors.topMargin: Style.separatorSize
            sourceComponent: popover.bottomBarComponent
        }
    }
    MouseArea {
        id: bottomResize
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 2 * Style.popoverCornerRadius
        height: popover.resizeBarWidth / 2
        cursorShape: Qt.SizeVerCursor
        property real pressHeight
        property real pressY
        onPressed: {
            pressHeight = popover.height;
            pressY = mapToItem(null, mouse.x, mouse.y).y;
        }
        onPositionChanged: popover.height = Math.max(popover.minHeight,
                                                     pressHeight + mapToItem(null, mouse.x, mouse.y).y - pressY)
    }
    MouseArea {
        id: sideResize
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: titleBar.height
        x: popover.docked && popover.dockToRight ? 0 : parent.width - width
        width: popover.resizeBarWidth / 2
        cursorShape: Qt.SizeHorCursor
        property real pressWidth
        property real pressX
        onPressed: {
            pressWidth = popover.width;
            pressX = mapToItem(null, mouse.x, mouse.y).x;
        }
        onPositionChanged: {
            var dx = mapToItem(null, mouse.x, mouse.y).x - pressX;
            if (popover.docked && popover.dockToRight)
                dx = -dx;
            popover.width = Math.max(popover.minWidth, pressWidth + dx);
        }
    }
}
