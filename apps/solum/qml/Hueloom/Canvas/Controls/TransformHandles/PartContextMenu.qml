import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom.Canvas.Scripts 2.0

// The menu of the selected parts of a 3D or image item, with the item's
// own menu as its last entry.
Menu {
    id: menu
    property var item: null
    property var itemState: null
    property var canvasViewer: null
    property var controller: null
    property var selectionExtended: []
    property bool isSlx: true
    property bool editable: !!item && !item.isLocked


    MenuItem {
        objectName: "removeSwatch"
        text: qsTr("Remove Swatch")
        enabled: menu.editable
        onTriggered: ItemsOperations.removeSwatches(menu.controller, menu.selectionExtended,
                                                    ItemsOperations.AFFECT_TREE)
    }
    MenuItem {
        objectName: "removeMaterial"
        text: qsTr("Remove Material")
        enabled: menu.editable
        onTriggered: ItemsOperations.removeMaterials(menu.controller, menu.selectionExtended,
                                                     ItemsOperations.AFFECT_TREE)
    }
    SlxContextMenu {
        objectName: "slxItemMenu"
        title: qsTr("Item Menu")
        visible: menu.isSlx
        item: menu.item
        itemState: menu.itemState
        canvasViewer: menu.canvasViewer
    }
    ImageContextMenu {
        objectName: "imageItemMenu"
        title: qsTr("Item Menu")
        visible: !menu.isSlx
        item: menu.item
        itemState: menu.itemState
        canvasViewer: menu.canvasViewer
    }
}
