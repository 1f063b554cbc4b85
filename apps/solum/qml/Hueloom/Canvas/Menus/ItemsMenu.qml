import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom.Canvas 2.0
import Hueloom.Canvas.Scripts 2.0
import "CanvasMenu.js" as CanvasMenuJs

BaseMenu {
    id: menu
    title: qsTr("&Items")
    visible: canvasMode
    readonly property int selectedCount: selection.length
    readonly property var extended: viewer.selectedItemsExtended ? viewer.selectedItemsExtended : []
    readonly property bool insertable: sheetEditable && notAnchoring
    readonly property bool primaryLocked: !!primaryItem && primaryItem.isLocked
    readonly property bool primaryHidden: !!primaryItem && primaryItem.isHidden
    // A table edits in no editor of its own: the entry is not offered for
    // one (unless its source's type gets an editor).
    readonly property bool primaryEditable: {
        if (!primaryItem || primaryItem.objectType !== "Hueloom::Canvas::TableItem")
            return true;
        var state = CanvasHelper.getWorkingStatePtrForItem(primaryItem);
        return !!state && !!WindowController && WindowController.hasResourceEditor(state.variant);
    }

    function unlocked(items) {
        return items.filter(function (item) { return !item.isLocked; });
    }
    function hasProperty(item, name) {
        return !!item && item[name] !== undefined;
    }
    function suitableFor(name) {
        if (!canvasMode)
            return false;
        if (selectedCount > 1)
            return true;
        return selectedCount === 1 && !selection[0].isLocked && hasProperty(selection[0], name);
    }
    function plain(text) {
        return text.replace("&", "");
    }
    function setLock() {
        var items = selection.slice();
        var value = !primaryLocked;
        inMacro(plain(lockItems.text), function () {
            for (var i = 0; i < items.length; ++i)
                items[i].isLocked = value;
        });
    }
    function setHidden() {
        var items = unlocked(selection);
        var value = !primaryHidden;
        inMacro(plain(hideItems.text), function () {
            for (var i = 0; i < items.length; ++i)
                items[i].isHidden = value;
        });
    }
    function toggleFlatColors() {
        var items = unlocked(selection).filter(function (item) { return hasProperty(item, "useFlatColors"); });
        if (items.length === 0)
            return;
        var value = !items[0].useFlatColors;
        inMacro(qsTr("Toggle Flat Color Mode"), function () {
            for (var i = 0; i < items.length; ++i)
                items[i].useFlatColors = value;
        });
    }
    function changePointSize(delta, name) {
        var items = unlocked(selection).filter(function (item) { return hasProperty(item, "fontPointSize"); });
        inMacro(name, function () {
            for (var i = 0; i < items.length; ++i)
                items[i].fontPointSize = items[i].fontPointSize + delta;
        });
    }

    MenuItem {
        objectName: "addImage"
        text: qsTr("&Add Image...")
        enabled: menu.insertable
        onTriggered: menu.defer(function () { Insert.insertImage(menu.viewer); })
    }
    MenuItem {
        objectName: "addText"
        text: qsTr("&Add Text...")
        shortcut: "Ctrl+T"
        enabled: menu.insertable
        onTriggered: Insert.insertText(menu.viewer)
    }
    MenuItem {
        objectName: "addAsset"
        text: qsTr("&Add Hueloom Asset...")
        enabled: menu.insertable
        onTriggered: menu.defer(function () { Insert.insertSlx(menu.viewer, false); })
    }
    MenuItem {
        objectName: "addAssetAdvanced"
        text: qsTr("&Add Hueloom Asset (Advanced)...")
        enabled: menu.insertable
        onTriggered: menu.defer(function () { Insert.insertSlx(menu.viewer, true); })
    }
    MenuItem {
        objectName: "insertAnything"
        text: qsTr("Insert anything...")
        shortcut: "I"
        enabled: menu.insertable
        onTriggered: menu.defer(function () { Insert.insertAnyType(menu.viewer, menu.viewer.importMenu); })
    }
    MenuSeparator { }
    MenuItem {
        objectName: "duplicateItem"
        text: qsTr("&Duplicate Item")
        shortcut: "Ctrl+D"
        enabled: menu.isSelectMode && menu.selectedCount > 0
        onTriggered: Insert.duplicateItems(menu.viewer, menu.selection)
    }
    MenuItem {
        objectName: "deleteItem"
        text: qsTr("&Delete Item")
        shortcut: Qt.platform.os === "osx" ? "Backspace" : StandardKey.Delete
        enabled: menu.insertable && (menu.selectedCount > 1
                                     || (menu.selectedCount === 1 && !menu.selection[0].isLocked
                                         && menu.selection[0] !== menu.viewer.currentSheet))
        onTriggered: menu.viewer.itemsManager.removeSelectedItems()
    }
    MenuItem {
        objectName: "editItem"
        text: qsTr("&Edit Item")
        enabled: menu.isSelectMode && menu.selectedCount > 0 && menu.primaryEditable
        onTriggered: menu.defer(function () { menu.viewer.editSelectedItem(); })
    }
    MenuItem {
        objectName: "previousItemVariant"
        text: qsTr("Previous Item Variant")
        shortcut: "["
        enabled: menu.canvasMode && menu.selectedCount > 0
        onTriggered: menu.viewer.switchVisibleVariant("backward")
    }
    MenuItem {
        objectName: "nextItemVariant"
        text: qsTr("Next Item Variant")
        shortcut: "]"
        enabled: menu.canvasMode && menu.selectedCount > 0
        onTriggered: menu.viewer.switchVisibleVariant("forward")
    }
    MenuSeparator { }
    MenuItem {
        objectName: "groupItems"
        text: qsTr("&Group Items")
        shortcut: "Ctrl+G"
        enabled: menu.isSelectMode && menu.extended.length > 1
        onTriggered: Insert.groupSelection(menu.viewer)
    }
    MenuItem {
        objectName: "ungroupItems"
        text: qsTr("&Ungroup Items")
        shortcut: "Ctrl+Shift+G"
        enabled: menu.isSelectMode && Insert.canUngroupSelection(menu.extended)
        onTriggered: Insert.ungroupSelection(menu.viewer)
    }
    MenuItem {
        objectName: "linkedItems"
        text: qsTr("Linked Items...")
        enabled: menu.canvasMode
        onTriggered: CanvasMenuJs.showLinkedItems()
    }
    MenuSeparator { }
    MenuItem {
        id: lockItems
        objectName: "lockItems"
        text: menu.primaryLocked ? qsTr("&Unlock Items") : qsTr("&Lock Items")
        shortcut: "Ctrl+L"
        enabled: menu.canvasMode && menu.selectedCount > 0 && menu.notAnchoring
        onTriggered: menu.setLock()
    }
    MenuItem {
        id: hideItems
        objectName: "hideItems"
        text: menu.primaryHidden ? qsTr("&Show Items") : qsTr("&Hide Items")
        shortcut: "Ctrl+K"
        enabled: menu.canvasMode && menu.selectedCount > 0 && menu.notAnchoring
        onTriggered: menu.setHidden()
    }
    MenuItem {
        objectName: "toggleFlatColors"
        text: qsTr("Toggle Flat Color Mode")
        shortcut: "Ctrl+F"
        enabled: menu.suitableFor("useFlatColors")
        onTriggered: menu.toggleFlatColors()
    }
    MenuSeparator { }
    MenuItem {
        objectName: "removeSelectedSwatches"
        text: qsTr("Remove Selected Swatches")
        shortcut: "Shift+R"
        enabled: menu.canvasMode && !!menu.primaryItem
        onTriggered: ItemsOperations.removeSwatches(menu.viewer.controller, menu.extended, ItemsOperations.AFFECT_ROOT)
    }
    MenuItem {
        objectName: "removeChildSwatches"
        text: qsTr("Remove Child Swatches")
        shortcut: "Alt+R"
        enabled: menu.canvasMode && !!menu.primaryItem
        onTriggered: ItemsOperations.removeSwatches(menu.viewer.controller, menu.extended, ItemsOperations.AFFECT_CHILDREN)
    }
    MenuItem {
        objectName: "removeMaterials"
        text: qsTr("Remove Materials")
        enabled: menu.canvasMode && !!menu.primaryItem
        onTriggered: ItemsOperations.removeMaterials(menu.viewer.controller, menu.extended, ItemsOperations.AFFECT_TREE)
    }
    MenuSeparator { }
    MenuItem {
        objectName: "decreaseTextSize"
        text: qsTr("Decrease Text Point Size")
        shortcut: "Shift+-"
        enabled: menu.suitableFor("fontPointSize")
        onTriggered: menu.changePointSize(-1, qsTr("Decrease Text Size"))
    }
    MenuItem {
        objectName: "increaseTextSize"
        text: qsTr("Increase Text Point Size")
        shortcut: "Shift++"
        // What Shift with "=" matches where "+" needs Shift.
        property var alternativeShortcut: "Shift+="
        enabled: menu.suitableFor("fontPointSize")
        onTriggered: menu.changePointSize(1, qsTr("Increase Text Size"))
    }
}
