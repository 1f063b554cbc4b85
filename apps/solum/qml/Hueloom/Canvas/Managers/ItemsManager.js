.pragma library
.import Hueloom.Canvas 2.0 as HueloomCanvas
.import "ItemSelection.js" as Selection
.import "../Controls/TransformHandles/TransformHandleManager.js" as Handles
.import "../Properties/PropertiesManager.js" as Properties

// The canvas selection of one viewer. Handlers hear every change with the
// items and the entries; the transform handle and properties managers come
// first once the viewer has them.
function ItemsManager(windowController, viewer, canvasOverlay, uiOverlay) {
    this.windowController = windowController;
    this.viewer = viewer;
    this.canvasOverlay = canvasOverlay;
    this.uiOverlay = uiOverlay;
    this.selectedItems = [];
    this.selectedItemsExtended = [];
    // Handles draw on the canvas overlay; without one there are none.
    this.transformHandleManager = canvasOverlay
        ? new Handles.TransformHandleManager(windowController, viewer, canvasOverlay) : null;
    // The properties popover floats on the UI overlay; without one there is none.
    this.propertiesManager = uiOverlay ? new Properties.PropertiesManager(viewer, uiOverlay) : null;
    this.selectionChangedHandlers = [];
}

ItemsManager.prototype.runHandlers = function () {
    var items = this.selectedItems.slice();
    var entries = this.selectedItemsExtended.slice();
    var managers = [this.transformHandleManager, this.propertiesManager];
    for (var m = 0; m < managers.length; ++m) {
        if (managers[m])
            managers[m].onSelectionChanged(items, entries);
    }
    for (var i = 0; i < this.selectionChangedHandlers.length; ++i)
        this.selectionChangedHandlers[i](items, entries);
};

ItemsManager.prototype.addSelectionChangedHandler = function (handler) {
    this.selectionChangedHandlers.push(handler);
};

ItemsManager.prototype.setSelection = function (items) {
    if (items === null || items === undefined)
        return;
    var selected = [];
    var entries = [];
    for (var i = 0; i < items.length; ++i) {
        if (!items[i])
            continue;
        selected.push(items[i]);
        entries.push(new Selection.ItemSelection(items[i], null));
    }
    this.selectedItems = selected;
    this.selectedItemsExtended = entries;
    this.runHandlers();
};

ItemsManager.prototype.setSelectionExtended = function (entries) {
    if (entries === null || entries === undefined)
        return;
    var kept = [];
    var items = [];
    for (var i = 0; i < entries.length; ++i) {
        var entry = entries[i];
        if (!entry || !entry.item)
            continue;
        // Entries recorded by the undo stack come back as plain maps.
        kept.push(new Selection.ItemSelection(entry.item, entry.subItem));
        if (items.indexOf(entry.item) < 0)
            items.push(entry.item);
    }
    this.selectedItemsExtended = kept;
    this.selectedItems = items;
    this.runHandlers();
};

ItemsManager.prototype.deselectChildrenOf = function (rootItem, rootSubItem) {
    if (!rootItem)
        return;
    var removedItems = [];
    var kept = [];
    for (var i = 0; i < this.selectedItemsExtended.length; ++i) {
        var entry = this.selectedItemsExtended[i];
        var remove = false;
        if (rootSubItem) {
            remove = entry.item === rootItem && !!entry.subItem && entry.subItem.isChildOfRecurent(rootSubItem);
        } else if (entry.item === rootItem) {
            remove = !!entry.subItem;
        } else if (entry.item.isChildOfRecurent(rootItem)) {
            remove = true;
            if (removedItems.indexOf(entry.item) < 0)
                removedItems.push(entry.item);
        }
        if (!remove)
            kept.push(entry);
    }
    if (kept.length === this.selectedItemsExtended.length)
        return;
    this.selectedItemsExtended = kept;
    this.selectedItems = this.selectedItems.filter(function (item) {
        return removedItems.indexOf(item) < 0;
    });
    this.runHandlers();
};

ItemsManager.prototype.deselectAll = function () {
    this.selectedItems = [];
    this.selectedItemsExtended = [];
    this.runHandlers();
};

function isSheet(item) {
    return item.objectType === "Hueloom::Canvas::SheetItem";
}

ItemsManager.prototype.removeSelectedItems = function () {
    var undoStack = this.viewer ? this.viewer.undoStack : null;
    var selection = this.selectedItems.slice();
    if (undoStack)
        undoStack.beginMacro(qsTr("Item Deletion"));
    // Cleared first, so that no removed item stays selected and undo re-adds
    // and re-selects in the right order.
    this.deselectAll();
    var kept = [];
    for (var i = 0; i < selection.length; ++i) {
        var item = selection[i];
        if (item.isLocked || isSheet(item))
            kept.push(item);
        else
            HueloomCanvas.CanvasHelper.removeItem(item);
    }
    this.setSelection(kept);
    if (undoStack)
        undoStack.endMacro();
};

ItemsManager.prototype.edit = function () {
    if (this.transformHandleManager)
        this.transformHandleManager.edit();
};

ItemsManager.prototype.exitEditMode = function () {
    if (this.transformHandleManager)
        this.transformHandleManager.exitEditMode();
};

ItemsManager.prototype.onCurrentSheetChanged = function (sheet) {
    if (sheet)
        this.setSelection([sheet]);
    else
        this.deselectAll();
    if (this.transformHandleManager)
        this.transformHandleManager.onCurrentSheetChanged(sheet);
    if (sheet && this.propertiesManager)
        this.propertiesManager.onSelectionChanged(this.selectedItems.slice(), this.selectedItemsExtended.slice());
};

ItemsManager.prototype.setVisibleTransformHandle = function (visible) {
    if (this.transformHandleManager)
        this.transformHandleManager.setVisibleTransformHandle(visible);
};

ItemsManager.prototype.setEnabledTransformHandle = function (enabled) {
    if (this.transformHandleManager)
        this.transformHandleManager.setEnabledTransformHandle(enabled);
};

ItemsManager.prototype.setSnappingEnabled = function (enabled) {
    if (this.transformHandleManager)
        this.transformHandleManager.setSnappingEnabled(enabled);
};

ItemsManager.prototype.setSnappingOptions = function (options) {
    if (this.transformHandleManager)
        this.transformHandleManager.setSnappingOptions(options);
};
