import QtQuick 2.5
import Hueloom 2.0

Text {
    id: label
    property bool active: false
    readonly property alias _mouseArea: mouseArea
    signal clicked(var mouse)
    signal pressed(var mouse)
    signal released(var mouse)
    signal positionChanged(var mouse)

    text: qsTr("Toggle")
    font.bold: Style.labelWithHoverBarTextBold
    font.pixelSize: Style.labelWithHoverBarFontPixelSize
    color: mouseArea.containsMouse || active ? Style.textButtonActiveColor : Style.textButtonInactiveColor

    Rectangle {
        visible: mouseArea.containsMouse || label.active
        anchors.top: parent.bottom
        x: -Style.smallerMarginsAndSpacing
        width: parent.width + 2 * Style.smallerMarginsAndSpacing
        height: Style.labelWithHoverBarUnderlineHeight
        color: Style.textButtonActiveColor
    }
    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: label.clicked(mouse)
        onPressed: label.pressed(mouse)
        onReleased: label.released(mouse)
        onPositionChanged: label.positionChanged(mouse)
    }
}
