import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0

// The linked-items groups of a document, each with its items.
ListView {
    id: list
    property var canvasViewer: null
    property string searchText: ""
    readonly property var selection: canvasViewer && canvasViewer.selectedItems ? canvasViewer.selectedItems : []
    readonly property var undoStack: canvasViewer ? canvasViewer.undoStack : null

    clip: true

    function inMacro(name, body) {
        if (undoStack)
            undoStack.beginMacro(name);
        try {
            body();
        } finally {
            if (undoStack)
                undoStack.endMacro();
        }
    }
    function matches(group) {
        return searchText === "" || String(group.name).toLowerCase().indexOf(searchText.toLowerCase()) >= 0;
    }

    delegate: Column {
        id: groupRow
        readonly property var group: modelData
        readonly property bool shown: list.matches(group)
        readonly property bool expanded: disclosure.expanded
        width: list.width
        visible: shown
        height: shown ? implicitHeight : 0
        Rectangle {
            width: parent.width
            height: Style.propertyRowHeight
            color: list.currentIndex === index ? Style.secondaryHighlightColor : "transparent"
            MouseArea {
                anchors.fill: parent
                onClicked: list.currentIndex = index
            }
            DisclosureButton {
                id: disclosure
                objectName: "linkedGroupDisclosure"
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                expanded: false
            }
            TextInput {
                objectName: "linkedGroupName"
                anchors { left: disclosure.right; right: addSelected.left; verticalCenter: parent.verticalCenter; margins: Style.smallerMarginsAndSpacing }
                text: groupRow.group.name
                font.pixelSize: Style.smallFontPixelSize
                onEditingFinished: if (text !== groupRow.group.name) groupRow.group.name = text
            }
            PropertyButton {
                id: addSelected
                objectName: "addSelectedToGroup"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                text: "+"
                tooltip: qsTr("Add selected item(s) to this Linked Items Group")
                enabled: list.selection.length > 0
                onClicked: {
                    var items = list.selection.slice();
                    var group = groupRow.group;
                    list.inMacro(qsTr("Add to Linked Items"), function () {
                        CanvasHelper.addItemsToLinkedItemsGroup(group, items);
                    });
                }
            }
        }
        Repeater {
            model: groupRow.expanded ? groupRow.group.linkedItemsObj : []
            delegate: Rectangle {
                width: groupRow.width
                height: Style.propertyRowHeight
                color: "transparent"
                Text {
                    objectName: "linkedItemName"
                    anchors { left: parent.left; leftMargin: Style.genericMarginsAndSpacing * 3; verticalCenter: parent.verticalCenter }
                    text: modelData.name
                    font.pixelSize: Style.smallFontPixelSize
                }
                MouseArea {
                    id: itemHover
                    anchors.fill: parent
                    hoverEnabled: true
                }
                Text {
                    objectName: "removeLinkedItem"
                    anchors { right: parent.right; rightMargin: Style.genericMarginsAndSpacing; verticalCenter: parent.verticalCenter }
                    visible: itemHover.containsMouse || removeArea.containsMouse
                    text: "\u25ac"
                    MouseArea {
                        id: removeArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: {
                            var group = groupRow.group;
                            var item = modelData;
                            list.inMacro(qsTr("Remove Linked Item"), function () { group.removeItem(item); });
                        }
                    }
                }
            }
        }
    }
}
