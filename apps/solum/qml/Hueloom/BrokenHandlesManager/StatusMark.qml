import QtQuick 2.5
import Hueloom 2.0

// The warning sign of a missing repository or the tick of a mended one.
Item {
    id: mark
    property bool broken: true
    property real size: 24 * Style.pixelRatio
    width: size
    height: size

    Rectangle {
        anchors.fill: parent
        radius: mark.broken ? 3 * Style.pixelRatio : width / 2
        color: mark.broken ? "#f2b632" : "#3fb56b"
    }
    Text {
        anchors.centerIn: parent
        text: mark.broken ? "!" : "\u2713"
        color: "white"
        font.bold: true
        font.pixelSize: mark.size * 0.7
    }
}
