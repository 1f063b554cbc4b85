import QtQuick 2.5
import Hueloom 2.0

Rectangle {
    id: pill
    property alias text: label.text
    signal clicked()

    width: label.implicitWidth + 2 * Style.pickableLabelHighlightMarginH
    height: label.implicitHeight + 2 * Style.pickableLabelHighlightMarginV
    radius: height / 2
    color: mouseArea.containsMouse ? Style.secondaryHighlightColor : "#999999"
    Text {
        id: label
        anchors.centerIn: parent
        color: "white"
        font.pixelSize: Style.smallFontPixelSize
    }
    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: pill.clicked()
    }
}
