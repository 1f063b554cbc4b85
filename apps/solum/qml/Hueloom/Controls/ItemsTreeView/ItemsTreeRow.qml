import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Canvas 2.0
import Hueloom.Controls 2.0
import Hueloom.Model 2.0
import Hueloom.Scripts 2.0
import Hueloom.Solum 2.0
import "ItemsTreeView.js" as Selection

// One row of the items tree.
Rectangle {
    id: row
    objectName: "itemsTreeRow"
    property var treeView: null
    readonly property var nodeValue: model.value
    readonly property int depth: model["_q_TreeView_ItemDepth"]
    readonly property bool nodeExpanded: model["_q_TreeView_ItemExpanded"]
    readonly property var modelIndex: model["_q_TreeView_ModelIndex"]
    readonly property bool hasChildren: model["_q_TreeView_HasChildren"]
    readonly property bool hasSibling: model["_q_TreeView_HasSibling"]
    readonly property bool nodeIsLocked: model.itemLocked === true
    readonly property bool isGroup: model.isGroup === true
    readonly property string kind: nodeValue ? nodeValue.objectType : ""
    readonly property bool isPart: kind === "Hueloom::Solum::Part" || kind === "Hueloom::Solum::PartGroup"
    readonly property bool isSlx: kind === "Hueloom::Canvas::SlxItem"
    readonly property bool hasBorderColor: kind === "Hueloom::Canvas::TableItem" || kind === "Hueloom::Canvas::ContactSheetItem"
    readonly property bool isTextLike: kind === "Hueloom::Canvas::TextItem" || kind === "Hueloom::Canvas::TableItem"
                                       || kind === "Hueloom::Canvas::PaletteItem" || kind === "Hueloom::Canvas::ContactSheetItem"
    readonly property var item: treeView ? treeView.getItemFromValue(nodeValue, modelIndex) : null
    readonly property var itemState: item ? CanvasHelper.getWorkingStatePtrForItem(item) : null
    // Read from the entries rather than from the row's index, which a row
    // on its way out after a move can no longer give.
    readonly property bool selected: {
        var values = treeView ? treeView.selectedValues : [];
        var subItem = isPart ? nodeValue : null;
        for (var i = 0; i < values.length; ++i) {
            if (values[i].item === item && (values[i].subItem || null) === subItem)
                return true;
        }
        return false;
    }
    property bool renaming: false
    property int assignmentRevision: 0

    height: Style.itemsTreeNodeHeight
    color: rowArea.containsMouse ? (selected ? "#bbbbbb" : "#aaaaaa") : selected ? "#cccccc" : "transparent"
    onNodeIsLockedChanged: if (nodeIsLocked && nodeExpanded) treeView.adaptor.collapse(modelIndex)
    // Groups open as the model has them.
    Component.onCompleted: if (model.expanded === true && hasChildren && !nodeExpanded && !nodeIsLocked) treeView.adaptor.expand(modelIndex)

    function displayColor(c) {
        return HueloomHelper.linearColorToColorSpace(HueloomSettings.displayColorSpace, c);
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
    // A part's own material in this variation, when it has one.
    readonly property var materialState: {
        assignmentRevision;
        if (!isPart || !nodeValue || !itemState)
            return null;
        return HueloomHelper.getObject(itemState.materialStateForPartId(nodeValue.uniqueId, false));
    }
    // The look's state for the part: its colour as the 3D project has it.
    readonly property var partState: {
        if (!isPart || !nodeValue || !itemState || itemState.look === undefined)
            return null;
        var look = HueloomHelper.getObject(itemState.look);
        return look ? SolumHelper.stateForPart(look, nodeValue) : null;
    }
    readonly property color primaryColor: {
        assignmentRevision;
        if (!itemState)
            return "transparent";
        if (isPart) {
            if (materialState)
                return displayColor(materialState.effectiveColor);
            if (partState)
                return QtHelper.isColorValid(partState.effectiveColor) ? displayColor(partState.effectiveColor) : "white";
            return "transparent";
        }
        if (isTextLike && itemState.effectiveFontColor !== undefined)
            return displayColor(itemState.effectiveFontColor);
        if (itemState.effectiveTintColor !== undefined)
            return displayColor(itemState.effectiveTintColor);
        return "transparent";
    }
    readonly property color secondaryColor: {
        assignmentRevision;
        return hasBorderColor && itemState && itemState.effectiveBorderColor !== undefined
               ? displayColor(itemState.effectiveBorderColor) : "transparent";
    }
    readonly property int primaryPoint: isTextLike ? 1 : 0
    readonly property int borderPoint: 2

    function workingColors() {
        return item && item.owningSheet ? item.owningSheet.workingColors : null;
    }
    // The swatch a circle shows: the part's colour, else the item's at the
    // point. It belongs to the model: the QML collector must never take it.
    function circleSwatch(point) {
        var swatch = null;
        if (isPart) {
            var material = materialState ? materialState.liveMaterialPtr : null;
            var partColors = workingColors();
            swatch = material && partColors ? partColors.getObjectSwatchPtr(material, 0) : null;
        } else {
            var colors = workingColors();
            swatch = colors ? colors.getObjectSwatchPtr(item, point) : null;
        }
        return swatch ? QtHelper.changeOwnershipToCpp(swatch) : null;
    }
    function clearCircle(point) {
        if (isPart) {
            if (itemState && itemState.setColorForPartId)
                itemState.setColorForPartId(nodeValue.uniqueId, null);
            return;
        }
        var colors = workingColors();
        if (colors)
            colors.setObjectSwatch(item, point, null);
    }
    // A swatch dropped on the row (or on a circle) at the point.
    function dropSwatch(drop, point) {
        if (!item || nodeIsLocked || kind === "Hueloom::Canvas::GroupItem")
            return;
        var dropped = drop.source && drop.source.getSwatch ? drop.source.getSwatch() : null;
        if (!dropped || (drop.source.sourceRow === row && drop.source.sourcePoint === point))
            return;
        var viewer = treeView.canvasViewer;
        var stack = viewer ? viewer.undoStack : null;
        if (stack)
            stack.beginMacro("Set Color");
        var current = isPart ? (itemState ? itemState.colorForPartId(nodeValue.uniqueId) : null) : circleSwatch(point);
        if (current)
            QtHelper.changeOwnershipToCpp(current);
        var swatch = PaletteOperations.addNewOrUpdateOldSwatch(viewer, current, dropped,
                                                               QtHelper.isShiftKeyDown());
        if (swatch) {
            QtHelper.changeOwnershipToCpp(swatch);
            if (isPart && itemState)
                itemState.setColorForPartId(nodeValue.uniqueId, swatch);
            else
                workingColors().setObjectSwatch(item, point, swatch);
            // Only a colour that arrived may leave its source.
            if (drop.source.finishDrop)
                drop.source.finishDrop();
        }
        if (stack)
            stack.endMacro();
    }

    // A part's lock and visibility live in the 3D project's own file.
    function saveExternalAsset() {
        var project = isPart && nodeValue ? nodeValue.owningProject : null;
        if (!project)
            return;
        project.updateEffectiveParts();
        var resource = project.owningResource;
        if (!resource)
            return;
        var errors = resource.save(true, Resource.SaveMode_Root);
        if (errors !== "") {
            console.log(errors);
            QtHelper.criticalDialog(null, qsTr("Error saving Hueloom asset"), errors, 0x00000400, 0x00000400);
        }
    }

    Connections {
        target: row.item && row.item.owningSheet ? row.item.owningSheet.workingColors : null
        function onAssignmentChanged() { row.assignmentRevision++; }
    }
    Connections {
        target: row.isPart ? row.itemState : null
        ignoreUnknownSignals: true
        function onMaterialStatesChanged() { row.assignmentRevision++; }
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
                drag.smoothed: false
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
            // The name takes what the shown circles and icons leave of the row.
            width: Math.max(0, row.width - x - trailingWidth(secondaryCircle) - trailingWidth(primaryCircle)
                                 - trailingWidth(lockIcon) - trailingWidth(visibilityIcon)
                                 - Style.smallerMarginsAndSpacing)
            height: row.height
            function trailingWidth(cell) {
                return cell.visible ? cell.width + Style.itemsTreeCellSpacing : 0;
            }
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
        SwatchCircle {
            id: secondaryCircle
            objectName: "secondaryCircle"
            row: row
            point: row.borderPoint
            takesDrops: true
            visible: row.hasBorderColor
            color: row.secondaryColor
            tooltip: qsTr("Border color")
        }
        SwatchCircle {
            id: primaryCircle
            objectName: "primaryCircle"
            row: row
            point: row.primaryPoint
            visible: row.showPrimary
            color: row.primaryColor
            tooltip: row.isPart ? (row.materialState ? qsTr("Part color") : qsTr("Part color (original)"))
                                : row.isTextLike ? qsTr("Text color") : qsTr("Tint color")
        }
        Text {
            id: lockIcon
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
                    row.saveExternalAsset();
                }
            }
        }
        Text {
            id: visibilityIcon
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
                    row.saveExternalAsset();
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

    // What the selection being dragged may do on this row. Items go only on
    // canvas item rows, never below an expanded 3D item; parts only on the
    // rows of their own 3D item.
    function draggingParts() {
        var values = treeView ? treeView.selectedValues : [];
        return values.length > 0 && values[0].subItem ? true : false;
    }
    function acceptsRowDrop(upper) {
        var values = treeView ? treeView.selectedValues : [];
        if (values.length === 0 || !item)
            return false;
        if (!draggingParts())
            return !isPart && !(isSlx && nodeExpanded && !upper);
        return (isSlx || isPart) && values[0].item === item;
    }
    // Parts go above a row only on part rows.
    function dropsAbove(y) {
        return y < height / 2 && (!draggingParts() || isPart);
    }
    // The project and its part tree come as shared pointers.
    function partTree() {
        var project = itemState && itemState.project !== undefined ? HueloomHelper.getObject(itemState.project) : null;
        return project ? HueloomHelper.getObject(project.partTree) : null;
    }
    function dropItems(target, direction) {
        var values = treeView.selectedValues;
        var items = [];
        for (var i = 0; i < values.length; ++i) {
            if (values[i].item !== target)
                items.push(values[i].item);
        }
        if (items.length === 0 || !target)
            return;
        var stack = treeView.canvasViewer ? treeView.canvasViewer.undoStack : null;
        if (stack)
            stack.beginMacro("Order Change");
        Operations.moveNextTo(items, target, direction, treeView.sortOrder);
        if (stack)
            stack.endMacro();
        var kept = values.slice();
        treeView.selectedValues = [];
        treeView.selectedValues = kept;
    }
    function dropParts(group, index) {
        var stack = treeView.canvasViewer ? treeView.canvasViewer.undoStack : null;
        if (!stack || !group)
            return;
        var kept = treeView.selectedValues.slice();
        stack.moveParts(group, index, kept);
        // The moved rows are new rows: select them again.
        treeView.selectedValues = [];
        treeView.selectedValues = kept;
    }
    function dropOnRow(upper) {
        if (!draggingParts()) {
            dropItems(item, upper ? -1 : 0);
        } else if (isSlx) {
            dropParts(partTree(), 0);
        } else if (kind === "Hueloom::Solum::PartGroup") {
            if (upper)
                dropParts(nodeValue.parent, nodeValue.childIndex);
            else
                dropParts(nodeValue, 0);
        } else {
            dropParts(nodeValue.parent, upper ? nodeValue.childIndex : nodeValue.childIndex + 1);
        }
    }
    // Below the last child of a group: items go after the group, parts to
    // the end of the group's own parent (of a 3D item, its part tree).
    function dropBelowGroup() {
        if (!draggingParts()) {
            if (!isPart)
                dropItems(nodeValue.parent, 1);
            return;
        }
        var tree = partTree();
        var parent = nodeValue.parent;
        dropParts(parent === tree ? tree : parent.parent, -1);
    }

    Rectangle {
        id: dropIndicator
        objectName: "dropIndicator"
        readonly property bool below: lastChildDrop.containsDrag || !itemDrop.upper
        visible: (itemDrop.containsDrag && itemDrop.allowed) || (lastChildDrop.containsDrag && lastChildDrop.allowed)
        x: below && row.isGroup && !(row.isSlx && !row.nodeExpanded) && !lastChildDrop.containsDrag ? Style.itemsTreeNodeIntend : 0
        width: row.width - x
        height: Style.smallerMarginsAndSpacing
        color: "black"
        y: below ? row.height - height : 0
        z: 2
    }
    DropArea {
        id: itemDrop
        property bool upper: true
        property bool allowed: false
        anchors.fill: parent
        keys: ["Hueloom/Canvas/BaseItem"]
        function follow(y) {
            upper = row.dropsAbove(y);
            allowed = row.acceptsRowDrop(upper);
        }
        onEntered: follow(drag.y)
        onPositionChanged: follow(drag.y)
        onDropped: {
            follow(drop.y);
            if (allowed)
                row.dropOnRow(upper);
        }
    }
    DropArea {
        id: lastChildDrop
        objectName: "lastChildDrop"
        readonly property bool allowed: row.draggingParts() ? row.isPart && row.item === row.treeView.selectedValues[0].item : !row.isPart
        enabled: row.depth > 0 && !row.hasSibling && !(row.nodeExpanded && row.hasChildren)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Style.smallerMarginsAndSpacing
        keys: ["Hueloom/Canvas/BaseItem"]
        onDropped: if (allowed) row.dropBelowGroup()
    }

    // Swatches dropped from the colour picker or from another circle.
    DropArea {
        anchors.fill: parent
        z: -1
        keys: ["Hueloom/Swatch"]
        onDropped: row.dropSwatch(drop, row.primaryPoint)
    }
}
