import QtQuick 2.5
import QtGraphicalEffects 1.0
import Hueloom 2.0

// An icon and a label that switch on and off together.
Item {
    id: label
    property real maximumWidth: 1000
    property real maximumHeight: 1000
    property real marginsAndSpacing: Style.genericMarginsAndSpacing
    property alias text: title.text
    property alias elide: title.elide
    property alias font: title.font
    property alias image: icon.source
    property string tooltip
    property bool showHoverBar: false
    property bool isSwitchedOn: false
    readonly property alias containsMouse: area.containsMouse
    signal switchLabel()

    // Centred in its parent; a positioner that places it decides instead.
    y: parent ? (parent.height - height) / 2 : 0
    implicitWidth: row.width
    implicitHeight: Math.max(icon.height, title.implicitHeight) + Style.textButtonHighlightBarHeight

    Row {
        id: row
        spacing: label.marginsAndSpacing
        anchors.verticalCenter: parent.verticalCenter
        Item {
            width: icon.width
            height: icon.height
            anchors.verticalCenter: parent.verticalCenter
            Image {
                id: icon
                objectName: "icon"
                width: Math.min(label.maximumWidth, sourceSize.width * Style.pixelRatio)
                height: Math.min(label.maximumHeight, sourceSize.height * Style.pixelRatio)
                fillMode: Image.PreserveAspectFit
                visible: !label.isSwitchedOn
            }
            Colorize {
                objectName: "colorized"
                anchors.fill: icon
                source: icon
                hue: 0.6
                saturation: 0.5
                lightness: 0
                visible: label.isSwitchedOn
            }
        }
        Text {
            id: title
            objectName: "title"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Toggle")
            elide: Text.ElideRight
            font.bold: Style.textButtonBold
            font.pixelSize: Style.textButtonFontPixelSize
            color: label.isSwitchedOn ? Style.textButtonActiveColor : Style.textButtonInactiveColor
        }
    }
    Rectangle {
        objectName: "hoverBar"
        anchors.bottom: parent.bottom
        height: Style.textButtonHighlightBarHeight
        color: Style.textButtonHighlightBarColor
        readonly property bool shown: label.showHoverBar && (area.containsMouse || label.isSwitchedOn)
        width: shown ? row.width : 0
        visible: width > 0
        Behavior on width { NumberAnimation { duration: 100 } }
    }
    MouseAreaWithTooltip {
        id: area
        anchors.fill: parent
        tooltip: label.tooltip
        tooltipWindow: typeof mainWindow !== "undefined" && mainWindow ? mainWindow.tooltipWindow : null
        onPressed: label.switchLabel()
    }
}
