import QtQuick 2.5
import QtQuick.Window 2.2
import QtQuick.Controls 1.4
import Hueloom.Canvas.Scripts 2.0

BaseMenu {
    id: menu
    title: qsTr("&Edit")
    visible: editMode !== kEditMode_Disabled
    enabled: editMode !== kEditMode_Disabled

    readonly property var stack: viewer.undoStack
    // The embedded 3D editor's project undo stack, held by its controller.
    readonly property var slxStack: {
        var editor = WindowController ? WindowController.slxEditor : null;
        return editor && editor.projectController ? editor.projectController.undoStack : null;
    }

    // Whether the focused item, or one above it, takes Escape itself.
    function escapeTakenByFocus() {
        for (var item = mainWindow.Window.activeFocusItem; item; item = item.parent) {
            if (item.handlesEscape === true)
                return true;
        }
        return false;
    }
    function toggleTool(mode) {
        viewer.mode = viewer.mode === mode ? viewer.kModeSelect : mode;
        syncTools();
    }
    // A triggered entry checks itself; the marks follow the viewer instead.
    function syncTools() {
        var entries = [selectTool, panTool, placeTool, textTool, paletteTool, tableTool, contactSheetTool];
        for (var i = 0; i < entries.length; ++i)
            entries[i].checked = viewer.mode === i;
    }
    Component.onCompleted: syncTools()
    property Connections modeFollower: Connections {
        target: menu.viewer
        function onModeChanged() { menu.syncTools() }
    }

    MenuItem {
        objectName: "undo"
        text: menu.slxMode ? qsTr("&Undo") : qsTr("&Undo %1").arg(menu.stack ? menu.stack.undoText : "")
        shortcut: StandardKey.Undo
        enabled: menu.slxMode || (!!menu.stack && menu.stack.canUndo)
        onTriggered: {
            if (menu.slxMode) {
                if (menu.slxStack)
                    menu.slxStack.undo();
            } else if (menu.stack) {
                menu.stack.undo();
            }
        }
    }
    MenuItem {
        objectName: "redo"
        text: menu.slxMode ? qsTr("&Redo") : qsTr("&Redo %1").arg(menu.stack ? menu.stack.redoText : "")
        shortcut: StandardKey.Redo
        enabled: menu.slxMode || (!!menu.stack && menu.stack.canRedo)
        onTriggered: {
            if (menu.slxMode) {
                if (menu.slxStack)
                    menu.slxStack.redo();
            } else if (menu.stack) {
                menu.stack.redo();
            }
        }
    }
    MenuSeparator { }
    MenuItem {
        objectName: "copy"
        text: qsTr("&Copy")
        shortcut: StandardKey.Copy
        // The current sheet stands selected while no item is: that is
        // nothing to copy.
        enabled: menu.isComposeMode && menu.selection.some(function (item) { return item !== menu.viewer.currentSheet; })
        onTriggered: menu.viewer.copyItems()
    }
    MenuItem {
        objectName: "paste"
        text: qsTr("&Paste")
        shortcut: StandardKey.Paste
        // The copy buffer is one map, not a list.
        enabled: menu.isComposeMode && !!menu.viewer.copiedItems
        onTriggered: menu.viewer.pasteItems()
    }
    MenuSeparator { }
    MenuItem {
        objectName: "selectAll"
        text: qsTr("Select All Items")
        shortcut: "Ctrl+A"
        enabled: menu.isComposeMode && menu.sheetEditable
        onTriggered: ItemsOperations.selectAllOnCurrentSheet(menu.viewer)
    }
    MenuItem {
        objectName: "selectMatchingType"
        text: qsTr("Select Items of Matching Type")
        shortcut: "Ctrl+Shift+A"
        enabled: menu.isComposeMode && menu.selection.length === 1
        onTriggered: ItemsOperations.selectItemsOfMatchingType(menu.viewer)
    }
    MenuSeparator { }
    Menu {
        objectName: "tools"
        title: qsTr("Tools")
        enabled: menu.isComposeMode
        ExclusiveGroup { id: toolsGroup }
        MenuItem {
            id: selectTool
            objectName: "selectTool"
            text: qsTr("Select Tool")
            shortcut: "Esc"
            checkable: true
            exclusiveGroup: toolsGroup
            enabled: menu.isComposeMode && !menu.escapeTakenByFocus()
            onTriggered: {
                if (mainWindow.activeDrag) {
                    mainWindow.activeDrag.cancel();
                    return;
                }
                menu.viewer.mode = menu.viewer.kModeSelect;
                if (menu.viewer.itemsManager)
                    menu.viewer.itemsManager.deselectAll();
                menu.syncTools();
            }
        }
        MenuItem {
            id: panTool
            objectName: "panTool"
            text: qsTr("Pan Tool")
            shortcut: "M"
            checkable: true
            exclusiveGroup: toolsGroup
            enabled: menu.isComposeMode
            onTriggered: menu.toggleTool(menu.viewer.kModePan)
        }
        MenuItem {
            id: placeTool
            objectName: "placeTool"
            text: qsTr("Place Tool")
            shortcut: "P"
            checkable: true
            exclusiveGroup: toolsGroup
            enabled: menu.isComposeMode && menu.sheetEditable
            onTriggered: menu.toggleTool(menu.viewer.kModePlaceAny)
        }
        MenuItem {
            id: textTool
            objectName: "textTool"
            text: qsTr("Text Tool")
            shortcut: "T"
            checkable: true
            exclusiveGroup: toolsGroup
            enabled: menu.isComposeMode && menu.sheetEditable
            onTriggered: menu.toggleTool(menu.viewer.kModePlaceText)
        }
        MenuItem {
            id: paletteTool
            objectName: "paletteTool"
            text: qsTr("Palette Tool")
            checkable: true
            exclusiveGroup: toolsGroup
            enabled: menu.isComposeMode && menu.sheetEditable
            onTriggered: menu.toggleTool(menu.viewer.kModePlacePalette)
        }
        MenuItem {
            id: tableTool
            objectName: "tableTool"
            text: qsTr("Table Tool")
            checkable: true
            exclusiveGroup: toolsGroup
            enabled: menu.isComposeMode && menu.sheetEditable
            onTriggered: menu.toggleTool(menu.viewer.kModePlaceTable)
        }
        MenuItem {
            id: contactSheetTool
            objectName: "contactSheetTool"
            text: qsTr("Contact Sheet Tool")
            checkable: true
            exclusiveGroup: toolsGroup
            enabled: menu.isComposeMode && menu.sheetEditable
            onTriggered: menu.toggleTool(menu.viewer.kModePlaceContactSheet)
        }
    }
    MenuSeparator { }
    MenuItem {
        objectName: "preferences"
        text: qsTr("Preferences...")
        onTriggered: menu.defer(function () { WindowController.openPreferencesWindow(); })
    }
}
