import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Canvas 2.0
import Hueloom.Canvas.Scripts 2.0
import Hueloom.UI 2.0

// The items of the current sheet, front-most first, with the selection
// shared with the canvas.
Item {
    id: panel
    property var canvasViewer: null
    property var proxy: null
    readonly property alias view: tree
    readonly property var extended: canvasViewer && canvasViewer.selectedItemsExtended
                                    ? canvasViewer.selectedItemsExtended : []
    readonly property int selectedCount: canvasViewer && canvasViewer.selectedItems ? canvasViewer.selectedItems.length
                                                                                    : 0
    property bool copying: false

    enabled: !!canvasViewer && canvasViewer.mode !== canvasViewer.kModeAnchoring

    function rebuildProxy() {
        var model = canvasViewer ? canvasViewer.itemsModel : null;
        if (!model) {
            proxy = null;
            return;
        }
        var created = QtHelper.createTreeFilterProxyForModel(model);
        created.sortRole = CanvasTreeModel.ZIndexRole;
        created.dynamicSortFilter = true;
        created.sort(0, tree.sortOrder);
        proxy = created;
    }
    function copySelection() {
        copying = true;
        var entries = [];
        for (var i = 0; i < extended.length; ++i)
            entries.push({ "item": extended[i].item, "subItem": extended[i].subItem ? extended[i].subItem : null });
        tree.selectedValues = entries;
        copying = false;
    }
    function renameNode(nodeValue, newName) {
        if (!nodeValue || newName === "")
            return;
        if (CanvasHelper.isBaseItem(nodeValue)) {
            CanvasHelper.renameItem(nodeValue, newName);
        } else {
            nodeValue.name = newName;
        }
    }

    Connections {
        target: panel.canvasViewer
        ignoreUnknownSignals: true
        function onItemsModelChanged() { panel.rebuildProxy() }
        function onSelectedItemsExtendedChanged() { panel.copySelection() }
    }
    Component.onCompleted: {
        rebuildProxy();
        copySelection();
    }

    ItemsTreeView {
        id: tree
        objectName: "itemsTree"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: buttons.top }
        model: panel.proxy
        canvasViewer: panel.canvasViewer
        onSelectedValuesChanged: {
            if (panel.copying || !panel.canvasViewer || !panel.canvasViewer.itemsManager)
                return;
            panel.canvasViewer.itemsManager.setSelectionExtended(selectedValues);
        }
        onRequestNodeRename: panel.renameNode(nodeValue, newName)
    }
    Row {
        id: buttons
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: Style.propertyRowHeight
        spacing: Style.genericMarginsAndSpacing
        PropertyButton {
            objectName: "groupButton"
            text: "\u25a3"
            tooltip: panel.selectedCount === 1 ? qsTr("Group selected parts") : qsTr("Group selected items")
            enabled: Insert.canGroupSelection(panel.extended)
            onClicked: Insert.groupSelection(panel.canvasViewer)
        }
        PropertyButton {
            objectName: "ungroupButton"
            text: "\u25a2"
            tooltip: qsTr("Ungroup selection")
            enabled: Insert.canUngroupSelection(panel.extended)
            onClicked: Insert.ungroupSelection(panel.canvasViewer)
        }
    }
}
