import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom.Canvas.Scripts 2.0

// The menu of the current sheet.
Menu {
    id: menu
    property var item: null
    property var itemState: null
    property var canvasViewer: null
    property bool editable: !!item && !item.isLocked
    property bool hasTint: !!item && !!item.workingColors && item.workingColors.hasObjectSwatchAssigned(item, 0)

    MenuItem {
        objectName: "removeSwatch"
        text: qsTr("Remove Swatch")
        enabled: menu.editable && menu.hasTint
        onTriggered: {
            var stack = menu.canvasViewer ? menu.canvasViewer.undoStack : null
            if (stack)
                stack.beginMacro(qsTr("Remove Swatch"))
            menu.item.workingColors.setObjectSwatch(menu.item, 0, null)
            if (stack)
                stack.endMacro()
        }
    }
    MenuItem {
        objectName: "delete"
        text: qsTr("Delete")
        enabled: !!menu.canvasViewer && Insert.canRemoveCurrentSheet(menu.canvasViewer)
        onTriggered: Insert.removeCurrentSheet(menu.canvasViewer)
    }
    MenuItem {
        objectName: "duplicate"
        text: qsTr("Duplicate")
        enabled: menu.editable
        onTriggered: Insert.duplicateCurrentSheet(menu.canvasViewer)
    }
    MenuSeparator { }
    MenuItem {
        objectName: "locked"
        text: qsTr("Locked")
        checkable: true
        checked: !!menu.item && menu.item.isLocked
        onTriggered: if (menu.item) menu.item.isLocked = checked
    }
}
