import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Canvas 2.0
import Hueloom.Controls 2.0
import Hueloom.Model 2.0
import Hueloom.Solum 2.0
import "ItemsTreeView.js" as Selection

// One row of the items tree.
Rectangle {
    id: row
    property var treeView: null
    readonly property var nodeValue: model.value
    readonly property int depth: model["_q_TreeView_ItemDepth"]
    readonly property bool nodeExpanded: model["_q_TreeView_ItemExpanded"]
    readonly property var modelIndex: model["_q_TreeView_ModelIndex"]
    readonly property bool hasChildren: model["_q_TreeView_HasChildren"]
    readonly property bool nodeIsLocked: model.itemLocked === true
    readonly property bool isGroup: model.isGroup === true
    readonly property string kind: nodeValue ? nodeValue.objectType : ""
    readonly property bool isPart: kind === "Hueloom::Solum::Part" || kind === "Hueloom::Solum::PartGroup"
    readonly property bool isTextLike: kind === "Hueloom::Canvas::TextItem" || kind === "Hueloom::Canvas::TableItem"
                                       || kind === "Hueloom::Canvas::PaletteItem" || kind === "Hueloom::Canvas::ContactSheetItem"
    readonly property var item: treeView ? treeView.getItemFromValue(nodeValue, modelIndex) : null
    readonly property var itemState: item ? CanvasHelper.getWorkingStatePtrForItem(item) : null
    readonly property bool selected: treeView && treeView.selection.hasSelection && treeView.selection.isSelected(modelIndex)
    property bool renaming: false
    property int assignmentRevision: 0

    height: Style.itemsTreeNodeHeight
    color: rowArea.containsMouse ? (selected ? "#bbbbbb" : "#aaaaaa") : selected ? "#cccccc" : "transparent"
    onNodeIsLockedChanged: if (nodeIsLocked && nodeExpanded) treeView.adaptor.collapse(modelIndex)
    // Groups open as the model has them.
    Component.onCompleted: if (model.expanded === true && hasChildren && !nodeExpanded && !nodeIsLocked) treeView.adaptor.expand(modelIndex)

    function displayColor(c) {
        if (typeof HueloomSettings !== "undefined" && HueloomSettings)
            return HueloomHelper.linearColorToColorSpace(HueloomSettings.displayColorSpace, c);
        return HueloomHelper.linearColorToDisplayColor(c);
    }
    function kindIcon() {
        if (kind === "Hueloom::Canvas::SlxItem" || isPart)
            return "3D";
        if (kind === "Hueloom::Canvas::ImageItem")
            return "\u25a3";
        if (kind === "Hueloom::Canvas::TextItem")
            return "T";
        if (kind === "Hueloom::Canvas::TableItem")
            return "\u25a6";
        if (kind === "Hueloom::Canvas::PaletteItem" || kind === "Hueloom::Canvas::ContactSheetItem")
            return "\u25cf";
        return "\u25a2";
    }
    // The primary circle: the part's or the text's colour, else the tint of
    // an item that the working colours give a swatch.
    readonly property bool showPrimary: {
        assignmentRevision;
        if (kind === "Hueloom::Canvas::GroupItem" || !item)
            return false;
        if (isPart || isTextLike)
            return true;
        var sheet = item.owningSheet;
        return sheet !== null && sheet.workingColors.hasObjectSwatchAssigned(item, 0);
    }
    readonly property color primaryColor: {
        assignmentRevision;
        if (!itemState)
            return "transparent";
        if (isTextLike && itemState.effectiveFontColor !== undefined)
            return displayColor(itemState.effectiveFontColor);
        if (itemState.effectiveTintColor !== undefined)
            return displayColor(itemState.effectiveTintColor);
        return "transparent";
    }
    Connections {
        target: row.item && row.item.owningSheet ? row.item.owningSheet.workingColors : null
        function onAssignmentChanged() { row.assignmentRevision++; }
    }

    MouseArea {
        id: rowArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: Selection.onItemClicked(row.treeView, row.modelIndex, mouse)
    }
    Row {
        anchors.fill: parent
        spacing: Style.itemsTreeCellSpacing
        Text {
            objectName: "grabHandle"
            width: Style.itemsTreeGrabHandleWidth
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2261"
            color: "#888888"
            MouseArea {
                id: handleArea
                anchors.fill: parent
                enabled: !row.nodeIsLocked
                cursorShape: Qt.OpenHandCursor
                drag.target: dragBox
                drag.threshold: 1
                onPressed: {
                    if (!row.selected)
                        Selection.onItemClicked(row.treeView, row.modelIndex, mouse);
                    dragBox.text = row.selectedNames();
                    var start = mapToItem(row, mouse.x, mouse.y);
                    dragBox.x = start.x;
                    dragBox.y = start.y;
                }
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
            text: row.isGroup && !row.nodeIsLocked && row.hasChildren ? (row.nodeExpanded ? "\u25be" : "\u25b8") : ""
            MouseArea {
                anchors.fill: parent
                onClicked: row.nodeExpanded ? row.treeView.adaptor.collapse(row.modelIndex) : row.treeView.adaptor.expand(row.modelIndex)
            }
        }
        Text {
            objectName: "rowIcon"
            width: 20
            anchors.verticalCenter: parent.verticalCenter
            text: row.kindIcon()
            font.pixelSize: Style.smallFontPixelSize
        }
        Item {
            width: row.width - x - 90
            height: row.height
            Text {
                objectName: "rowName"
                visible: !row.renaming
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                elide: Text.ElideRight
                text: model.name !== undefined ? model.name : (row.nodeValue ? row.nodeValue.name : "")
                font.pixelSize: Style.smallFontPixelSize
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onClicked: Selection.onItemClicked(row.treeView, row.modelIndex, mouse)
                    onDoubleClicked: {
                        if (row.nodeIsLocked)
                            return;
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
                        row.treeView.requestNodeRename(row.modelIndex, row.nodeValue, text);
                }
                onActiveFocusChanged: if (!activeFocus) row.renaming = false
            }
        }
        Rectangle {
            objectName: "primaryCircle"
            visible: row.showPrimary
            width: 14
            height: 14
            radius: 7
            anchors.verticalCenter: parent.verticalCenter
            color: row.primaryColor
            border.color: Style.mainBorderColor
            MouseAreaWithTooltip {
                anchors.fill: parent
                tooltip: row.isPart ? qsTr("Part color") : row.isTextLike ? qsTr("Text color") : qsTr("Tint color")
            }
        }
        Text {
            objectName: "lockIcon"
            width: 16
            anchors.verticalCenter: parent.verticalCenter
            text: row.nodeIsLocked ? "\u25a0" : "\u25a1"
            opacity: row.nodeIsLocked ? 1.0 : 0.3
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    var viewer = row.treeView.canvasViewer;
                    if (viewer && viewer.itemsManager)
                        viewer.itemsManager.deselectChildrenOf(row.item, row.isPart ? row.nodeValue : null);
                    row.nodeValue.isLocked = !row.nodeValue.isLocked;
                }
            }
        }
        Text {
            objectName: "visibilityIcon"
            width: 16
            anchors.verticalCenter: parent.verticalCenter
            text: row.nodeValue && row.nodeValue.isHidden ? "\u25cc" : "\u25c9"
            opacity: row.nodeValue && row.nodeValue.isHidden ? 0.5 : 0.7
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    var value = row.nodeValue;
                    if (row.isPart) {
                        var stack = row.treeView.canvasViewer ? row.treeView.canvasViewer.undoStack : null;
                        if (stack)
                            stack.beginMacro("Visibile Change");
                        SolumHelper.setHiddenForPartHierarchy(value, !value.isHidden);
                        if (stack)
                            stack.endMacro();
                    } else {
                        value.isHidden = !value.isHidden;
                    }
                }
            }
        }
    }

    function selectedNames() {
        var names = [];
        var values = treeView.selectedValues;
        for (var i = 0; i < values.length; ++i)
            names.push(values[i].subItem ? values[i].subItem.name : values[i].item.name);
        return names.join(", ");
    }

    // The box that follows a drag of the selected rows.
    Rectangle {
        id: dragBox
        property alias text: dragText.text
        width: dragText.width + 8
        height: dragText.height + 4
        visible: Drag.active
        color: "#eeeeee"
        border.color: Style.mainBorderColor
        Drag.active: handleArea.drag.active
        Drag.keys: ["Hueloom/Canvas/BaseItem"]
        Drag.source: row
        Drag.hotSpot.x: 0
        Drag.hotSpot.y: 0
        Text { id: dragText; x: 4; y: 2; font.pixelSize: Style.smallFontPixelSize }
    }

    // Items dropped on the row go before it (upper half) or into it or after it.
    Rectangle {
        id: dropIndicator
        objectName: "dropIndicator"
        visible: itemDrop.containsDrag
        x: row.isGroup ? Style.itemsTreeNodeIntend : 0
        width: row.width - x
        height: Style.smallerMarginsAndSpacing
        color: "black"
        y: itemDrop.upper ? 0 : row.height - height
    }
    DropArea {
        id: itemDrop
        property bool upper: true
        anchors.fill: parent
        keys: ["Hueloom/Canvas/BaseItem"]
        onPositionChanged: upper = drag.y < height / 2
        onEntered: upper = drag.y < height / 2
        onDropped: {
            var values = row.treeView.selectedValues;
            if (values.length === 0 || values[0].subItem || row.isPart || !row.item)
                return;
            var items = [];
            for (var i = 0; i < values.length; ++i) {
                if (values[i].item !== row.item)
                    items.push(values[i].item);
            }
            if (items.length === 0)
                return;
            var stack = row.treeView.canvasViewer ? row.treeView.canvasViewer.undoStack : null;
            if (stack)
                stack.beginMacro("Order Change");
            Operations.moveNextTo(items, row.item, upper ? -1 : 0, row.treeView.sortOrder);
            if (stack)
                stack.endMacro();
            var kept = values.slice();
            row.treeView.selectedValues = [];
            row.treeView.selectedValues = kept;
        }
    }

    // Swatches dropped from the colour picker or from another circle.
    DropArea {
        anchors.fill: parent
        keys: ["Hueloom/Swatch"]
        onDropped: {
            if (!row.item || row.nodeIsLocked || row.kind === "Hueloom::Canvas::GroupItem")
                return;
            var swatch = drop.source && drop.source.getSwatch ? drop.source.getSwatch() : null;
            if (!swatch)
                return;
            var viewer = row.treeView.canvasViewer;
            var stack = viewer ? viewer.undoStack : null;
            if (stack)
                stack.beginMacro("Set Color");
            QtHelper.changeOwnershipToCpp(swatch);
            var point = row.isTextLike ? 1 : 0;
            if (row.isPart && row.itemState)
                row.itemState.setColorForPartId(row.nodeValue.uniqueId, swatch);
            else
                row.item.owningSheet.workingColors.setObjectSwatch(row.item, point, swatch);
            if (drop.source.finishDrop)
                drop.source.finishDrop();
            if (stack)
                stack.endMacro();
        }
    }
}
