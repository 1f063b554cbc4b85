import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom.Canvas.Scripts 2.0

// The menu of one selected item; every entry is one undo step.
Menu {
    id: menu
    property var item: null
    property var itemState: null
    property var canvasViewer: null
    property var colorAssignment: item && item.owningSheet ? item.owningSheet.workingColors : null
    property bool editMode: canvasViewer ? canvasViewer.editMode === true : false
    property bool editable: !!item && !item.isLocked
    property string removeSwatchesText: qsTr("Remove Swatch")
    property int removeSwatchesPoint: -1
    // Groups put their own entry first.
    property bool showUngroup: false

    function undoStack() { return canvasViewer ? canvasViewer.undoStack : null }
    function inMacro(name, body) {
        var stack = undoStack()
        if (stack)
            stack.beginMacro(name)
        try {
            body()
        } finally {
            if (stack)
                stack.endMacro()
        }
    }
    function removeSwatches() {
        if (!item || !colorAssignment)
            return
        inMacro(removeSwatchesText, function () {
            if (removeSwatchesPoint >= 0)
                colorAssignment.setObjectSwatch(item, removeSwatchesPoint, null)
            else
                colorAssignment.removeObjectSwatches(item)
        })
    }

    MenuItem {
        objectName: "ungroup"
        text: qsTr("Ungroup")
        visible: menu.showUngroup && !menu.editMode
        enabled: menu.editable && !menu.editMode
        onTriggered: Insert.ungroupItems(menu.canvasViewer, menu.item)
    }
    MenuSeparator { visible: menu.showUngroup && !menu.editMode }
    MenuItem {
        objectName: "removeSwatches"
        text: menu.removeSwatchesText
        visible: !menu.editMode
        enabled: menu.editable && !menu.editMode
        onTriggered: menu.removeSwatches()
    }
    MenuItem {
        objectName: "delete"
        text: qsTr("Delete")
        visible: !menu.editMode
        enabled: menu.editable && !menu.editMode
        onTriggered: if (menu.canvasViewer && menu.canvasViewer.itemsManager) menu.canvasViewer.itemsManager.removeSelectedItems()
    }
    MenuItem {
        objectName: "duplicate"
        text: qsTr("Duplicate")
        visible: !menu.editMode
        enabled: !menu.editMode
        onTriggered: Insert.duplicateItems(menu.canvasViewer, [menu.item])
    }
    MenuSeparator { visible: !menu.editMode }
    MenuItem {
        objectName: "locked"
        text: qsTr("Locked")
        checkable: true
        checked: !!menu.item && menu.item.isLocked
        visible: !menu.editMode
        enabled: !menu.editMode
        onTriggered: if (menu.item) menu.item.isLocked = checked
    }
    MenuSeparator { visible: !menu.editMode }
    MenuItem {
        objectName: "moveForward"
        text: qsTr("Move Forward")
        visible: !menu.editMode
        enabled: menu.editable && !menu.editMode
        onTriggered: ItemsOperations.moveForward(menu.canvasViewer, menu.item)
    }
    MenuItem {
        objectName: "moveBackward"
        text: qsTr("Move Backward")
        visible: !menu.editMode
        enabled: menu.editable && !menu.editMode
        onTriggered: ItemsOperations.moveBackward(menu.canvasViewer, menu.item)
    }
    MenuItem {
        objectName: "moveToFront"
        text: qsTr("Move To Front")
        visible: !menu.editMode
        enabled: menu.editable && !menu.editMode
        onTriggered: ItemsOperations.moveToFront(menu.canvasViewer, menu.item)
    }
    MenuItem {
        objectName: "moveToBack"
        text: qsTr("Move To Back")
        visible: !menu.editMode
        enabled: menu.editable && !menu.editMode
        onTriggered: ItemsOperations.moveToBack(menu.canvasViewer, menu.item)
    }
}
