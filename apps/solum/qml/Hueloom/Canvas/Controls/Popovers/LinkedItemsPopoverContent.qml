import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0

// The linked-items groups of the viewer's document: searching, adding and
// deleting groups.
Item {
    id: content
    property var canvasViewer: null
    readonly property var document: canvasViewer ? canvasViewer.document : null
    readonly property var groups: document ? document.linkedItemsGroupsObj : []
    readonly property var currentGroup: list.currentIndex >= 0 && list.currentIndex < groups.length
                                        ? groups[list.currentIndex] : null
    readonly property alias list: list

    anchors.fill: parent

    SearchBar {
        id: search
        objectName: "linkedItemsSearch"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        enabled: !!content.document && !!content.currentGroup
    }
    Text {
        objectName: "linkedItemsBlank"
        anchors.centerIn: list
        visible: content.groups.length === 0
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("Click the + to store\nyour first Linked Items Group")
        font.pixelSize: Style.smallFontPixelSize
    }
    LinkedItemsListView {
        id: list
        objectName: "linkedItemsGroups"
        anchors { left: parent.left; right: parent.right; top: search.bottom; bottom: buttons.top }
        canvasViewer: content.canvasViewer
        model: content.groups
        searchText: search.text
    }
    Row {
        id: buttons
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: Style.propertyRowHeight
        spacing: Style.genericMarginsAndSpacing
        PropertyButton {
            objectName: "addLinkedItemsGroup"
            text: "+"
            tooltip: qsTr("Add Linked Items Group")
            enabled: !!content.document
            onClicked: {
                var document = content.document;
                var items = list.selection.slice();
                list.inMacro(qsTr("Add Linked Items"), function () { CanvasHelper.createLinkedItemsGroup(document, items); });
            }
        }
        PropertyButton {
            objectName: "deleteLinkedItemsGroup"
            text: "\u2212"
            tooltip: qsTr("Delete selected Linked Items Group")
            enabled: !!content.document && !!content.currentGroup
            onClicked: {
                var group = content.currentGroup;
                list.inMacro(qsTr("Delete Linked Group"), function () { CanvasHelper.removeLinkedItemsGroup(group); });
            }
        }
    }
}
