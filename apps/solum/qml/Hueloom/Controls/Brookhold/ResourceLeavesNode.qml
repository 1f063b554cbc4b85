import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Scripts 2.0

// One resource cell: its thumbnail and name, with marks for broken
// resources and links; click, double click, rename and drag.
Item {
    id: node
    property var gridManager: null
    property var leavesView: null
    // The delegate's roles, handed on by the cell's loader.
    readonly property var nodeModel: parent ? parent.nodeModel : null
    function role(name) {
        var roles = nodeModel;
        return roles ? roles[name] : undefined;
    }
    readonly property bool isResource: true
    readonly property bool isDirectory: role("targetTypeInt") === ResourceTypes.Repository
                                        || role("targetTypeInt") === ResourceTypes.Directory
    readonly property var nodeHandle: role("handle")
    readonly property var nodeHandlePtr: role("handlePtr")
    readonly property string absoluteStringIdentifier: nodeHandlePtr ? nodeHandlePtr.stringIdentifier : ""
    readonly property var delegateModel: nodeModel
    readonly property bool selected: parent !== null && parent.inSelected === true
    readonly property bool isLink: role("typeInt") === ResourceTypes.Link
    readonly property bool isBroken: role("isBroken") === true || (role("assetErrorMessage") !== undefined && role("assetErrorMessage") !== "")
    property bool renaming: false

    width: Style.sourceBrowserCellWidth
    height: Style.sourceBrowserCellHeight

    function getResourceHandlePtr() {
        return role("handlePtr");
    }
    function finishRename(text) {
        renaming = false;
        var trimmed = String(text).trim();
        if (trimmed === "")
            return;
        var id = trimmed + (role("stringIdentifierExtension") ? "." + role("stringIdentifierExtension") : "");
        if (id !== role("stringIdentifier") && gridManager)
            gridManager.requestNodeRename(role("handle"), id);
    }

    Rectangle {
        anchors.fill: parent
        color: mouseArea.containsMouse || node.selected ? "#33ffffff" : "transparent"
        border.width: node.selected ? 1 : 0
        border.color: Style.variantsListItemBorderColor
    }
    IconImage {
        id: thumbnail
        objectName: "thumbnail"
        x: Style.sourceBrowserCellTextSpacing
        y: Style.sourceBrowserCellTextSpacing
        width: parent.width - 2 * x
        height: parent.height - nameText.height - 3 * Style.sourceBrowserCellTextSpacing
        icon: role("decoration") !== undefined ? role("decoration") : QtHelper.createEmptyIcon()
        fillMode: role("targetTypeInt") === ResourceTypes.Palette ? IconImage.Stretch : IconImage.PreserveAspectFitNoGrow
    }
    Text {
        id: nameText
        objectName: "cellName"
        visible: !node.renaming
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Style.sourceBrowserCellTextSpacing
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideMiddle
        text: role("shortTargetName") ? role("shortTargetName") : (role("shortName") || "")
        font.pixelSize: Style.smallFontPixelSize
        font.bold: role("isModified") === true
        MouseArea {
            anchors.fill: parent
            onDoubleClicked: {
                if (node.gridManager && node.gridManager.allowNodeRename(role("handle"))) {
                    node.renaming = true;
                    renameField.text = role("stringIdentifierBase");
                    renameField.forceActiveFocus();
                } else if (node.gridManager) {
                    node.gridManager.onItemDoubleClicked(node);
                }
            }
            onClicked: if (node.gridManager) node.gridManager.onItemClicked(node, !(mouse.modifiers & (Qt.ControlModifier | Qt.ShiftModifier)))
        }
    }
    TextFieldStyled {
        id: renameField
        visible: node.renaming
        anchors.bottom: parent.bottom
        width: parent.width
        onAccepted: node.finishRename(text)
        onActiveFocusChanged: if (!activeFocus) node.renaming = false
    }
    // Glyphs stand in for the warning and link pictures.
    Text {
        objectName: "markImage"
        visible: node.isBroken || node.isLink
        anchors.right: parent.right
        anchors.top: parent.top
        width: 16
        height: 16
        text: node.isBroken ? "\u26a0" : "\u21aa"
        color: node.isBroken ? "#d08000" : "#404040"
        MouseAreaWithTooltip {
            anchors.fill: parent
            tooltip: role("assetErrorMessage") || ""
            onClicked: if (node.leavesView) node.leavesView.relink(role("handlePtr"))
        }
    }

    MouseAreaWithTooltip {
        id: mouseArea
        anchors.fill: thumbnail
        hoverEnabled: true
        tooltip: role("targetName") ? role("targetName") : (role("name") || "")
        property point pressPoint
        property bool dragStarted: false
        onPressed: {
            pressPoint = Qt.point(mouse.x, mouse.y);
            dragStarted = false;
        }
        onClicked: {
            node.forceActiveFocus();
            if (node.gridManager)
                node.gridManager.onItemClicked(node, !(mouse.modifiers & (Qt.ControlModifier | Qt.ShiftModifier)));
        }
        onDoubleClicked: if (node.gridManager) node.gridManager.onItemDoubleClicked(node)
        onPositionChanged: {
            if (!pressed || dragStarted || !node.leavesView || !node.leavesView.dragEnabled)
                return;
            if (Math.abs(mouse.x - pressPoint.x) + Math.abs(mouse.y - pressPoint.y) < 4)
                return;
            dragStarted = true;
            node.startDrag();
        }
    }

    // A system drag of the selected identifiers, or of this cell alone.
    function dragText() {
        var ids = gridManager ? gridManager.getSelectedIds() : [];
        if (ids.indexOf(absoluteStringIdentifier) < 0) {
            if (gridManager)
                gridManager.onItemClicked(node, true);
            return absoluteStringIdentifier;
        }
        return ids.join("\n###\n");
    }
    function startDrag() {
        var text = dragText();
        var drag = QtHelper.dragCreate(node);
        if (!drag)
            return;
        QtHelper.dragAddMimeData(drag, "Hueloom/StringIdentifier", text);
        QtHelper.dragAddMimeData(drag, "Hueloom/ResourceHandle", "");
        if (role("targetTypeInt") === ResourceTypes.Repository)
            QtHelper.dragAddMimeData(drag, "Hueloom/ResourceHandle/Repository", "");
        if (role("decoration") !== undefined)
            QtHelper.dragSetIcon(drag, role("decoration"));
        QtHelper.dragExec(drag);
        QtHelper.ungrabMouse(mouseArea);
    }
}
