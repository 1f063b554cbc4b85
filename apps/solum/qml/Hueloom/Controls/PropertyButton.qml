import QtQuick 2.5
import Hueloom 2.0

Rectangle {
    id: button
    property string tooltip
    property bool isFlat: false
    property bool isDown: false
    readonly property bool containsMouse: mouseArea.containsMouse
    property string text
    property url sourceNormal
    property url sourceDown
    property url sourceActive: isDown ? sourceDown : sourceNormal
    property real imageMargins: Style.smallerMarginsAndSpacing
    readonly property alias iconItem: icon
    readonly property bool isActive: activeFocus || containsMouse
    readonly property bool isPressed: mouseArea.pressed || heldKeys.length > 0
    property var heldKeys: []
    signal clicked

    width: Style.alignButtonWidthHeight
    height: Style.alignButtonWidthHeight
    radius: Style.alignButtonRadius
    activeFocusOnTab: true
    color: isPressed ? Style.filterButtonClickedColor
                     : isActive ? Style.filterButtonHoveredColor
                                : (isDown && (!isFlat || sourceNormal === sourceDown)) ? Style.slideFloatControlBGColor
                                                                                     : "transparent"
    border.width: isActive ? 2 * Style.buttonBorderWidth : (isFlat ? 0 : Style.buttonBorderWidth)
    border.color: isActive ? Style.secondaryHighlightColor : Style.buttonBorderColor

    function isActivationKey(key) {
        return key === Qt.Key_Enter || key === Qt.Key_Return || key === Qt.Key_Space;
    }
    Keys.onPressed: {
        if (isActivationKey(event.key) && !event.isAutoRepeat) {
            heldKeys = heldKeys.concat([event.key]);
            event.accepted = true;
        }
    }
    Keys.onReleased: {
        if (isActivationKey(event.key) && !event.isAutoRepeat && heldKeys.indexOf(event.key) >= 0) {
            heldKeys = heldKeys.filter(function (k) { return k !== event.key; });
            event.accepted = true;
            button.clicked();
        }
    }
    onActiveFocusChanged: if (!activeFocus) heldKeys = []

    Row {
        anchors.fill: parent
        anchors.margins: button.imageMargins
        spacing: button.imageMargins
        Image {
            id: icon
            height: parent.height
            width: visible ? height : 0
            source: button.sourceActive
            visible: String(source).length > 0
            fillMode: Image.PreserveAspectFit
            opacity: button.enabled ? 1.0 : 0.25
        }
        Text {
            visible: button.text.length > 0
            text: button.text
            height: parent.height
            width: icon.visible ? implicitWidth : parent.width
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: icon.visible ? Text.AlignLeft : Text.AlignHCenter
            font.pixelSize: Style.propertyLabelFontPixelSize
            color: button.isDown ? Style.mainHighlightColor : Style.propertyLabelColor
        }
    }
    MouseAreaWithTooltip {
        id: mouseArea
        anchors.fill: parent
        tooltip: button.tooltip
        tooltipWindow: typeof mainWindow !== "undefined" && mainWindow ? mainWindow.tooltipWindow : null
        onClicked: button.clicked()
    }
}
