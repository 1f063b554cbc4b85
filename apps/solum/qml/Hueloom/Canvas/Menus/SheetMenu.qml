import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom.Canvas.Scripts 2.0
import "CanvasMenu.js" as CanvasMenuJs
import "../Scripts/Dialogs.js" as Dialogs

BaseMenu {
    id: menu
    title: qsTr("&Sheet")
    visible: canvasMode
    readonly property var sheet: viewer.currentSheet
    readonly property int sheetCount: viewer.document ? CanvasMenuJs.sheetsOf(viewer.document).length : 0
    readonly property bool editableInSelect: sheetEditable && isSelectMode
    readonly property int selectedCount: selection.length

    property Connections sheetsFollower: Connections {
        target: menu.viewer.document
        ignoreUnknownSignals: true
        function onSheetsChanged() { menu.sheetCountChanged() }
    }

    MenuItem {
        objectName: "addSheet"
        text: qsTr("Add Sheet")
        shortcut: "Ctrl+Shift+N"
        enabled: menu.isDocumentOpened
        onTriggered: menu.defer(function () {
            Dialogs.openDialog(mainWindow.newDialogComponent, CanvasMenuJs.onSheetCreationAccepted, null, qsTr("Add Sheet"),
                               { "showSheetTypes": false });
        })
    }
    MenuItem {
        objectName: "duplicateSheet"
        text: qsTr("Duplicate Current Sheet")
        enabled: menu.sheetEditable
        onTriggered: Insert.duplicateCurrentSheet(menu.viewer)
    }
    MenuItem {
        objectName: "previousSheet"
        text: qsTr("Previous Sheet")
        shortcut: "Shift+["
        enabled: menu.sheetCount > 1
        onTriggered: CanvasMenuJs.selectNextSheetItem(-1, true)
    }
    MenuItem {
        objectName: "nextSheet"
        text: qsTr("Next Sheet")
        shortcut: "Shift+]"
        enabled: menu.sheetCount > 1
        onTriggered: CanvasMenuJs.selectNextSheetItem(1, true)
    }
    MenuSeparator { }
    MenuItem {
        objectName: "cropSheet"
        text: qsTr("Crop Sheet to Selected Item")
        enabled: menu.editableInSelect && menu.selectedCount > 0
        onTriggered: ItemsOperations.cropSheetToSelectedItem(menu.viewer)
    }
    MenuItem {
        objectName: "lockSheet"
        text: menu.sheet && menu.sheet.isLocked ? qsTr("Unlock Current Sheet") : qsTr("Lock Current Sheet")
        enabled: menu.isSheetOpened && menu.isSelectMode
        onTriggered: {
            if (menu.viewer.itemsManager)
                menu.viewer.itemsManager.deselectAll();
            menu.sheet.isLocked = !menu.sheet.isLocked;
        }
    }
    MenuSeparator { }
    Menu {
        objectName: "alignDistribute"
        title: qsTr("&Align/Distribute")
        enabled: menu.editableInSelect
        MenuItem {
            objectName: "alignHorizontal"
            text: qsTr("Align &Horizonal")
            enabled: menu.editableInSelect && menu.selectedCount > 1
            onTriggered: AlignDistribute.align(menu.selection, "y", qsTr("Align Horizontal"))
        }
        MenuItem {
            objectName: "alignVertical"
            text: qsTr("Align &Vertical")
            enabled: menu.editableInSelect && menu.selectedCount > 1
            onTriggered: AlignDistribute.align(menu.selection, "x", qsTr("Align Vertical"))
        }
        MenuItem {
            objectName: "distributeHorizontal"
            text: qsTr("Distribute Hori&zontal")
            enabled: menu.editableInSelect && menu.selectedCount > 1
            onTriggered: AlignDistribute.distribute(menu.selection, "x", "width", qsTr("Distribute Horizontal"))
        }
        MenuItem {
            objectName: "distributeVertical"
            text: qsTr("Distribute Ver&tical")
            enabled: menu.editableInSelect && menu.selectedCount > 1
            onTriggered: AlignDistribute.distribute(menu.selection, "y", "height", qsTr("Distribute Vertical"))
        }
        MenuItem {
            objectName: "toRow"
            text: qsTr("To &Row")
            enabled: menu.editableInSelect && menu.selectedCount > 1
            onTriggered: AlignDistribute.toRow(menu.selection)
        }
        MenuItem {
            objectName: "toColumn"
            text: qsTr("To &Column")
            enabled: menu.editableInSelect && menu.selectedCount > 1
            onTriggered: AlignDistribute.toColumn(menu.selection)
        }
        MenuItem {
            objectName: "layoutToContactSheet"
            text: qsTr("&Layout To Contact Sheet")
            shortcut: "l"
            enabled: menu.sheetEditable && menu.canvasMode
            onTriggered: AlignDistribute.toContactSheet(menu.selection)
        }
    }
    Menu {
        objectName: "layer"
        title: qsTr("Layer")
        enabled: menu.editableInSelect
        MenuItem {
            objectName: "moveForward"
            text: qsTr("Move Forward")
            enabled: menu.editableInSelect && menu.selectedCount > 0
            onTriggered: ItemsOperations.moveForward(menu.viewer, menu.primaryItem)
        }
        MenuItem {
            objectName: "moveBackward"
            text: qsTr("Move Backward")
            enabled: menu.editableInSelect && menu.selectedCount > 0
            onTriggered: ItemsOperations.moveBackward(menu.viewer, menu.primaryItem)
        }
        MenuItem {
            objectName: "moveToFront"
            text: qsTr("Move To Front")
            enabled: menu.editableInSelect && menu.selectedCount > 0
            onTriggered: ItemsOperations.moveToFront(menu.viewer, menu.primaryItem)
        }
        MenuItem {
            objectName: "moveToBack"
            text: qsTr("Move To Back")
            enabled: menu.editableInSelect && menu.selectedCount > 0
            onTriggered: ItemsOperations.moveToBack(menu.viewer, menu.primaryItem)
        }
    }
    MenuSeparator { }
    MenuItem {
        objectName: "deleteSheet"
        text: qsTr("Delete Current Sheet")
        enabled: menu.sheetEditable && menu.sheetCount > 1
        onTriggered: Insert.removeCurrentSheet(menu.viewer)
    }
}
