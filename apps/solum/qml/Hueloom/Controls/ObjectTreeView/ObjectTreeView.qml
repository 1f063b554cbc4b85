import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Private 1.0
import QtQml.Models 2.2
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.UI 2.0

// A tree of plain objects: the colour assignments of a sheet and their folders.
ScrollView {
    id: view
    objectName: "objectTreeView"
    property var selectedValues: []
    property var model: null
    property bool isRootNodeVisible: false
    property var canvasViewer: null
    readonly property int sortOrder: Qt.DescendingOrder
    readonly property int valueRole: ObjectTreeModel.ValueRole
    property bool feedingBack: false
    signal itemDoubleClicked(var modelIndex, var nodeValue)
    signal requestNodeRename(var modelIndex, var nodeValue, string newName)
    signal moveSelectionTo(var nodeValue, int direction)

    horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff

    function sourceModel() {
        if (!model)
            return null;
        // A proxy between its sources (while the tree is made again) has
        // nothing to look objects up in; the proxy itself has no such lookup.
        return model.mapFromSource ? model.sourceModel : model;
    }
    function toProxy(index) {
        return model && model.mapFromSource ? model.mapFromSource(index) : index;
    }
    function applySelectedValues() {
        if (!model || !selectionModel.model)
            return;
        feedingBack = true;
        selectionModel.clear();
        var source = sourceModel();
        for (var i = 0; source && i < selectedValues.length; ++i)
            if (selectedValues[i]) selectionModel.select(toProxy(source.modelIndexForObject(selectedValues[i])), ItemSelectionModel.Select);
        feedingBack = false;
    }
    function onItemClicked(index, mouse) {
        var unique = !(mouse.modifiers & (Qt.ControlModifier | Qt.ShiftModifier));
        selectionModel.select(index, unique ? ItemSelectionModel.ClearAndSelect : ItemSelectionModel.Toggle);
    }
    onSelectedValuesChanged: applySelectedValues()
    onModelChanged: applySelectedValues()


    resources: [
        ItemSelectionModel {
            id: selectionModel
            model: view.model
            onSelectionChanged: {
                if (view.feedingBack)
                    return;
                var list = [];
                var indexes = selectedIndexes;
                for (var i = 0; i < indexes.length; ++i)
                    list.push(view.model.data(indexes[i], view.valueRole));
                view.selectedValues = list;
            }
        },
        TreeModelAdaptor {
            id: adaptor
            model: view.model
        }
    ]

    ListView {
        id: rows
        objectName: "objectTreeRows"
        model: adaptor
        delegate: Rectangle {
            id: row
            readonly property var nodeValue: model.value
            readonly property int depth: model["_q_TreeView_ItemDepth"]
            readonly property bool nodeExpanded: model["_q_TreeView_ItemExpanded"]
            readonly property var modelIndex: model["_q_TreeView_ModelIndex"]
            readonly property bool hasChildren: model["_q_TreeView_HasChildren"]
            readonly property bool isGroup: !nodeValue || nodeValue.objectType !== "Hueloom::Canvas::ColorAssignment"
            readonly property bool selected: selectionModel.hasSelection && selectionModel.isSelected(modelIndex)
            property bool renaming: false
            width: rows.width
            height: Style.itemsTreeNodeHeight
            color: rowArea.containsMouse ? (selected ? "#bbbbbb" : "#aaaaaa") : selected ? "#cccccc" : "transparent"
            MouseArea {
                id: rowArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: view.onItemClicked(row.modelIndex, mouse)
            }
            // The host panel moves the selection: before a row (upper
            // half) or into or after it (lower half).
            DropArea {
                id: rowDrop
                property bool upper: true
                anchors.fill: parent
                keys: ["Hueloom/Canvas/ColorAssignment"]
                onEntered: upper = drag.y < height / 2
                onPositionChanged: upper = drag.y < height / 2
                onDropped: view.moveSelectionTo(row.nodeValue, upper ? -1 : 0)
            }
            Rectangle {
                visible: rowDrop.containsDrag
                x: row.isGroup ? Style.itemsTreeNodeIntend : 0
                y: rowDrop.upper ? 0 : row.height - height
                width: row.width - x
                height: Style.smallerMarginsAndSpacing
                color: "black"
            }
            Rectangle {
                id: dragBox
                visible: Drag.active
                width: dragText.width + 8
                height: dragText.height + 4
                color: "#eeeeee"
                border.color: Style.mainBorderColor
                Drag.active: handleArea.drag.active
                Drag.keys: ["Hueloom/Canvas/ColorAssignment"]
                Drag.source: row
                Text { id: dragText; x: 4; y: 2; text: row.nodeValue ? row.nodeValue.name : ""; font.pixelSize: Style.smallFontPixelSize }
            }
            Row {
                anchors.fill: parent
                spacing: Style.itemsTreeCellSpacing
                Text {
                    objectName: "objectGrabHandle"
                    width: Style.itemsTreeGrabHandleWidth
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\u2261"
                    color: "#888888"
                    MouseArea {
                        id: handleArea
                        anchors.fill: parent
                        cursorShape: Qt.OpenHandCursor
                        drag.target: dragBox
                        drag.threshold: 1
                        onPressed: if (!row.selected) view.onItemClicked(row.modelIndex, mouse)
                        onReleased: {
                            if (dragBox.Drag.active)
                                dragBox.Drag.drop();
                            dragBox.x = 0;
                            dragBox.y = 0;
                        }
                    }
                }
                Item { width: row.depth * Style.itemsTreeNodeIntend; height: 1 }
                Text {
                    width: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.isGroup && row.hasChildren ? (row.nodeExpanded ? "\u25be" : "\u25b8") : ""
                    MouseArea {
                        anchors.fill: parent
                        onClicked: row.nodeExpanded ? adaptor.collapse(row.modelIndex) : adaptor.expand(row.modelIndex)
                    }
                }
                Text {
                    objectName: "objectRowIcon"
                    width: 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.isGroup ? "\u25a2" : "\u25cf"
                    MouseArea {
                        anchors.fill: parent
                        onDoubleClicked: view.itemDoubleClicked(row.modelIndex, row.nodeValue)
                    }
                }
                Item {
                    width: row.width - x
                    height: row.height
                    Text {
                        objectName: "objectRowName"
                        visible: !row.renaming
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.nodeValue ? row.nodeValue.name : ""
                        font.pixelSize: Style.smallFontPixelSize
                        MouseArea {
                            anchors.fill: parent
                            onClicked: view.onItemClicked(row.modelIndex, mouse)
                            onDoubleClicked: {
                                row.renaming = true;
                                nameField.text = row.nodeValue.name;
                                nameField.forceActiveFocus();
                            }
                        }
                    }
                    TextFieldStyled {
                        id: nameField
                        visible: row.renaming
                        anchors.fill: parent
                        onAccepted: {
                            row.renaming = false;
                            if (text !== row.nodeValue.name)
                                view.requestNodeRename(row.modelIndex, row.nodeValue, text);
                        }
                        onActiveFocusChanged: if (!activeFocus) row.renaming = false
                    }
                }
            }
        }
    }
}
