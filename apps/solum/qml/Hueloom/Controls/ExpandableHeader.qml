import QtQuick 2.5
import Hueloom 2.0

// A section title that folds its section through a disclosure button.
Row {
    id: header
    property alias header: title.text
    property alias expanded: disclosure.expanded

    spacing: Style.smallerMarginsAndSpacing
    DisclosureButton {
        id: disclosure
        objectName: "disclosure"
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        id: title
        objectName: "title"
        anchors.verticalCenter: parent.verticalCenter
        font.bold: true
        font.pixelSize: Style.mediumFontPixelSize
        color: Style.propertyLabelColor
    }
}
