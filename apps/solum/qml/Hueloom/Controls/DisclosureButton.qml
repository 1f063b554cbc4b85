import QtQuick 2.5

// A triangle that points down while expanded and right while collapsed.
Image {
    id: button
    property bool expanded: true
    readonly property alias containsMouse: area.containsMouse

    source: expanded ? (area.containsMouse ? "qrc:/Resources/PeltoStyle/DisclosureDownHover.png"
                                           : "qrc:/Resources/PeltoStyle/DisclosureDown.png")
                     : (area.containsMouse ? "qrc:/Resources/PeltoStyle/DisclosureRightHover.png"
                                           : "qrc:/Resources/PeltoStyle/DisclosureRight.png")
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.expanded = !button.expanded
    }
}
