.pragma library
.import "BasicTransformHandle.js" as Basic
.import "MultiPartTransformHandle.js" as MultiPart

// A 3D item: clicks pick parts, which become the selection's entries; swatches
// and variant switches go to the picked parts; a double click edits the
// item's project in the viewer.

// Entering the edit mode is asynchronous, so the flag belongs to the script:
// one 3D item is edited at a time, whichever controller asked.
var editingProject = false;

function SlxTransformHandle(canvasViewer, canvasOverlay) {
    if (!canvasViewer)
        return;
    var self = this;
    var editor = canvasViewer.createSlxItemEditor();
    this.applyingSelection = false;
    this.initParts(canvasViewer, canvasOverlay, "FreeTransformHandle.qml", editor, true);
    this.slxHandlers = {
        parts: function () { self.onSelectedPartsChanged(); },
        viewerMode: function () { self.followViewerMode(); }
    };
    if (editor)
        editor.selectedPartsChanged.connect(this.slxHandlers.parts);
    this.connectHandle({ mouseDoubleClicked: function (mouse) { self.enterEditMode(); } });
    if (canvasViewer.editModeChanged)
        canvasViewer.editModeChanged.connect(this.slxHandlers.viewerMode);
}
SlxTransformHandle.prototype = new MultiPart.MultiPartTransformHandle();
SlxTransformHandle.prototype.constructor = SlxTransformHandle;

SlxTransformHandle.prototype.followViewerMode = function () {
    var handle = this.itemTransformHandle;
    if (handle)
        handle.editMode = this.inEditMode();
};

SlxTransformHandle.prototype.apply = function (item, itemsExtended) {
    Basic.BasicTransformHandle.prototype.apply.call(this, item, itemsExtended);
    var parts = [];
    var entries = itemsExtended ? itemsExtended : [];
    for (var i = 0; i < entries.length; ++i) {
        if (entries[i] && entries[i].item === item && entries[i].subItem)
            parts.push(entries[i].subItem);
    }
    if (this.editor) {
        this.applyingSelection = true;
        this.editor.currentItemState = this.currentItem ? this.currentItemState : null;
        this.editor.selectedPartsObj = parts;
        this.applyingSelection = false;
    }
    var handle = this.itemTransformHandle;
    if (handle) {
        handle.editMode = this.inEditMode();
        if (handle.partSelected !== undefined)
            handle.partSelected = parts.length > 0;
    }
};

// The editor's picked parts become the selection: the item alone, or one
// entry per part.
SlxTransformHandle.prototype.onSelectedPartsChanged = function () {
    var manager = this.canvasViewer ? this.canvasViewer.itemsManager : null;
    var item = this.currentItem;
    if (this.applyingSelection || !manager || !item)
        return;
    Basic.selectParts(manager, item, this.editor.selectedPartsObj);
};

SlxTransformHandle.prototype.selectedPartIds = function () {
    var parts = this.editor ? this.editor.selectedPartsObj : [];
    var ids = [];
    for (var i = 0; i < parts.length; ++i)
        ids.push(parts[i].uniqueId);
    return ids;
};

SlxTransformHandle.prototype.partEntries = function () {
    return Basic.partEntriesOf(this.currentItem, this.editor ? this.editor.selectedPartsObj : []);
};

// A click goes to the editor; a hit part is taken when nothing deeper was
// being picked or when the picked parts changed.
SlxTransformHandle.prototype.onPartsMouseClicked = function (mouse) {
    if (!this.editor || !mouse)
        return;
    var before = this.selectedPartIds().join("\n");
    var p = this.transformHandlePointToItemPoint(Qt.point(mouse.x, mouse.y));
    var hit = this.editor.onMouseClicked(p.x, p.y, mouse.buttons, mouse.button, mouse.modifiers);
    if (mouse.button === Qt.RightButton && this.selectedPartIds().length > 0 && !this.inEditMode()) {
        if (this.openPartContextMenu())
            mouse.accepted = true;
        return;
    }
    var viewer = this.canvasViewer;
    var depth = viewer && viewer.selectionDepth !== undefined ? viewer.selectionDepth : 1;
    if (hit && (depth === 0 || this.selectedPartIds().join("\n") !== before))
        mouse.accepted = true;
    if (viewer && viewer.selectionDepth === 0)
        viewer.selectionDepth = 1;
};

SlxTransformHandle.prototype.enterEditMode = function () {
    var item = this.currentItem;
    var state = this.currentItemState;
    if (!state || !item || item.isLocked || editingProject)
        return false;
    var viewer = this.canvasViewer;
    editingProject = true;
    var controller = viewer.controller;
    if (controller)
        controller.setThumbnailUpdatesEnabled(false);
    var entered = viewer.enterEditMode(state);
    if (entered === false) {
        this.exitEditMode();
        return false;
    }
    this.followViewerMode();
    return true;
};

SlxTransformHandle.prototype.exitEditMode = function () {
    if (!editingProject)
        return;
    var controller = this.canvasViewer ? this.canvasViewer.controller : null;
    if (controller)
        controller.setThumbnailUpdatesEnabled(true);
    if (this.itemTransformHandle)
        this.itemTransformHandle.editMode = false;
    editingProject = false;
};

SlxTransformHandle.prototype.applySwatch = function (swatch, assignmentPoint) {
    var parts = this.editor ? this.editor.selectedPartsObj : [];
    var state = this.currentItemState;
    if (parts.length === 0 || !state) {
        Basic.BasicTransformHandle.prototype.applySwatch.call(this, swatch, assignmentPoint);
        return;
    }
    if (swatch && this.currentItem && !this.currentItem.isLocked)
        Basic.applySwatchToParts(this.undoStack(), state, parts, swatch);
};

// With picked parts, each part's texture steps through its variants.
SlxTransformHandle.prototype.switchVariant = function (direction, item, itemState) {
    var ids = this.selectedPartIds();
    var state = itemState || this.currentItemState;
    if (ids.length === 0 || !state) {
        Basic.BasicTransformHandle.prototype.switchVariant.call(this, direction, item, itemState);
        return;
    }
    if (this.currentItem && this.currentItem.isLocked)
        return;
    for (var i = 0; i < ids.length; ++i) {
        var materialState = Basic.objectOf(state.materialStateForPartId(ids[i], false));
        if (materialState && materialState.textureSource)
            Basic.cycleVariant(materialState.textureSource, direction);
    }
};

// Dropped on the hovered part: a picking tool picks it; a swatch picks the
// part (a click at the drop point) and colours it, in one step.
SlxTransformHandle.prototype.onDragDropped = function (drop) {
    var self = this;
    var item = this.currentItem;
    var part = this.editor ? this.editor.highlightedPart : null;
    if (!item || !drop || !part || drop.x === undefined) {
        Basic.BasicTransformHandle.prototype.onDragDropped.call(this, drop);
        return;
    }
    if (Basic.hasKey(drop, Basic.kPickItemKey)) {
        this.pickDropped(drop, part);
        return;
    }
    if (!Basic.hasKey(drop, Basic.kSwatchKey) || item.isLocked || part.isLockedEffective || part.isLocked)
        return;
    var swatch = this.droppedSwatch(drop);
    var p = this.itemPointOfViewerPoint(drop.x, drop.y);
    if (!swatch || !p)
        return;
    Basic.inMacro(this.undoStack(), qsTr("Set Color"), function () {
        self.editor.onMouseClicked(p.x, p.y, Qt.LeftButton, Qt.LeftButton, 0);
        self.applySwatch(swatch, Basic.kTintColor);
    });
    Basic.finishDrop(drop);
};

SlxTransformHandle.prototype.destroy = function () {
    if (this.canvasViewer && this.canvasViewer.editModeChanged)
        this.canvasViewer.editModeChanged.disconnect(this.slxHandlers.viewerMode);
    MultiPart.MultiPartTransformHandle.prototype.destroy.call(this);
};
