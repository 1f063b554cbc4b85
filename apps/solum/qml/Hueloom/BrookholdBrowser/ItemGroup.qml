import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Controls 2.0

// A sidebar group: a header that folds the group down to itself and a
// scrollable column of content.
Item {
    id: group
    property alias title: headerText.text
    property bool bold: false
    property bool startsCollapsed: false
    readonly property bool expanded: disclosure.expanded
    readonly property alias header: header
    readonly property alias contentColumn: column
    default property alias content: column.data
    // The height before the last collapse, restored when expanding.
    property real storedHeight: -1
    signal clicked(var mouse)

    Layout.minimumHeight: header.height
    Layout.maximumHeight: expanded ? Number.POSITIVE_INFINITY : header.height
    clip: true

    function collapse() {
        disclosure.expanded = false;
    }
    function expand() {
        disclosure.expanded = true;
    }
    function toggle() {
        disclosure.expanded = !disclosure.expanded;
    }
    Component.onCompleted: if (startsCollapsed) collapse()

    Rectangle {
        id: header
        objectName: "groupHeader"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Style.sourceBrowserLinksHeaderSize
        color: "#aaa"
        DisclosureButton {
            id: disclosure
            objectName: "groupDisclosure"
            anchors.left: parent.left
            anchors.leftMargin: Style.smallerMarginsAndSpacing
            anchors.verticalCenter: parent.verticalCenter
            width: Style.sourceBrowserDiscloseIconSize
            height: Style.sourceBrowserDiscloseIconSize
            visible: column.height > 0 || !expanded
            // The button flips its own state: follow it with the height.
            onExpandedChanged: {
                if (expanded && group.height <= header.height && group.storedHeight > header.height)
                    group.height = group.storedHeight;
                else if (!expanded && group.height > header.height) {
                    group.storedHeight = group.height;
                    group.height = header.height;
                }
            }
        }
        Text {
            id: headerText
            objectName: "groupTitle"
            anchors.left: disclosure.right
            anchors.leftMargin: Style.smallerMarginsAndSpacing
            anchors.verticalCenter: parent.verticalCenter
            color: "white"
            font.pixelSize: Style.mediumFontPixelSize
            font.bold: group.bold
        }
        MouseArea {
            anchors.fill: headerText
            onClicked: group.clicked(mouse)
            onDoubleClicked: group.toggle()
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: Style.genericBorderWidth
            color: "#888"
        }
    }
    ScrollView {
        id: scroll
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        visible: group.expanded
        horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff
        Column {
            id: column
            width: scroll.viewport.width
        }
    }
}
