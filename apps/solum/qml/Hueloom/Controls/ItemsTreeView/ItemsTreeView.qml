import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Private 1.0
import QtQuick.Dialogs 1.2
import QtQml.Models 2.2
import Hueloom 2.0
import Hueloom.Canvas 2.0
import Hueloom.Controls 2.0
import Hueloom.Solum 2.0
import Hueloom.UI 2.0
import "ItemsTreeView.js" as Selection
import "../../Canvas/Scripts/ItemsOperations.js" as ItemsOperations

// The layers panel: the items of a sheet with the parts of their 3D
// projects, their swatches, locks and visibility.
ScrollView {
    id: view
    objectName: "itemsTreeView"
    property var selectedValues: []
    property var model: null
    property bool isRootNodeVisible: false
    property var canvasViewer: null
    readonly property int sortOrder: Qt.DescendingOrder
    readonly property int valueRole: ObjectTreeModel.ValueRole
    readonly property alias selection: selectionModel
    readonly property alias adaptor: adaptor
    property var lastClicked: null
    property bool feedingBack: false
    signal requestNodeRename(var modelIndex, var nodeValue, string newName)

    horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff

    function getItemFromValue(value, modelIndex) {
        var index = modelIndex;
        var current = value;
        while (current && !CanvasHelper.isBaseItem(current) && index && index.valid) {
            index = index.parent;
            current = index.valid ? view.model.data(index, view.valueRole) : null;
        }
        return CanvasHelper.isBaseItem(current) ? current : null;
    }
    // The journeys read what the menu holds from the log.
    Component.onCompleted: {
        var controller = canvasViewer ? canvasViewer.windowController : null;
        if (controller && controller.logsMenusAndFocus)
            Qt.createComponent("qrc:/QML/Hueloom/Canvas/Menus/MenuListing.qml").createObject(contextMenu, { "menus": [contextMenu] });
    }
    function openContextMenu() {
        contextMenu.popup();
    }
    function showMessageDialog(icon, title, message) {
        messageDialog.icon = icon;
        messageDialog.title = title;
        messageDialog.text = message;
        messageDialog.open();
    }

    onSelectedValuesChanged: Selection.applySelectedValues(view)
    onModelChanged: Selection.applySelectedValues(view)


    resources: [
        ItemSelectionModel {
            id: selectionModel
            model: view.model
            onSelectionChanged: Selection.selectionChanged(view)
        },
        TreeModelAdaptor {
            id: adaptor
            model: view.model
        },
        Menu {
            id: contextMenu
            MenuItem {
                text: qsTr("Remove Selected Swatches")
                onTriggered: ItemsOperations.removeSwatches(view.canvasViewer.controller, view.selectedValues, ItemsOperations.AFFECT_ROOT)
            }
            MenuItem {
                text: qsTr("Remove Child Swatches")
                onTriggered: ItemsOperations.removeSwatches(view.canvasViewer.controller, view.selectedValues, ItemsOperations.AFFECT_CHILDREN)
            }
        },
        MessageDialog {
            id: messageDialog
            standardButtons: StandardButton.Ok
        }
    ]

    ListView {
        id: rows
        objectName: "itemsTreeRows"
        model: adaptor
        delegate: ItemsTreeRow {
            treeView: view
            width: rows.width
        }
    }
}
