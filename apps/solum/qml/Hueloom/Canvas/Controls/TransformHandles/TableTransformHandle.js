.pragma library
.import Hueloom 2.0 as HueloomBase
.import Hueloom.Canvas 2.0 as HueloomCanvas
.import Hueloom.Solum 2.0 as HueloomSolum
.import Hueloom.Canvas.Scripts 2.0 as CanvasScripts
.import "BasicTransformHandle.js" as Basic
.import "LinkedItems.js" as Linked
.import "ShapePainter.js" as Shapes

// A table: swatches colour its text. A table listing the parts of a 3D item
// has a row per part: the row under the pointer is filled, clicks pick parts
// (framed while picked), and swatches go to the picked parts of that item.
function TableTransformHandle(canvasViewer, canvasOverlay) {
    if (!canvasViewer)
        return;
    var self = this;
    this.init(canvasViewer, canvasOverlay, "FreeTransformHandle.qml", "ItemContextMenu.qml");
    this.shapes = new Shapes.ShapePainter(canvasViewer, canvasOverlay);
    this.selectedParts = [];
    this.hoveredRow = -1;
    var handle = this.itemTransformHandle;
    if (!handle)
        return;
    this.tableHandlers = {
        moved: function (mouse) { self.onHover(mouse); },
        exited: function () { self.setHoveredRow(-1); },
        clicked: function (mouse) { self.onRowClicked(mouse); }
    };
    handle.mouseMove.connect(this.tableHandlers.moved);
    handle.mouseExited.connect(this.tableHandlers.exited);
    handle.mouseClicked.connect(this.tableHandlers.clicked);
}
TableTransformHandle.prototype = new Basic.BasicTransformHandle();
TableTransformHandle.prototype.constructor = TableTransformHandle;
TableTransformHandle.prototype.defaultColorPoint = Basic.kFontColor;

// The 3D item the table lists the parts of, or null.
TableTransformHandle.prototype.referencedSlx = function () {
    var item = this.currentItem;
    var referenced = item ? Linked.referencedByReference(item) : null;
    return referenced && referenced.objectType === "Hueloom::Canvas::SlxItem" ? referenced : null;
};

TableTransformHandle.prototype.referencedState = function () {
    var slx = this.referencedSlx();
    return slx ? HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(slx) : null;
};

// The table's rows, one per visible leaf or collapsed part.
TableTransformHandle.prototype.partRows = function () {
    var state = this.referencedState();
    return state && state.assetPtr ? HueloomSolum.SolumHelper.getVisibleLeafOrCollapsedParts(state.assetPtr) : [];
};

// The part row at an item point, or -1.
TableTransformHandle.prototype.rowAt = function (point) {
    var state = this.currentItemState;
    if (!state || typeof state.cellAtPosition !== "function")
        return -1;
    var row = state.cellAtPosition(point.x, point.y).y;
    return row >= 0 && row < this.partRows().length ? row : -1;
};

TableTransformHandle.prototype.rowOfPart = function (rows, part) {
    for (var i = 0; i < rows.length; ++i) {
        if (rows[i] === part || (part && rows[i].uniqueId === part.uniqueId))
            return i;
    }
    return -1;
};

TableTransformHandle.prototype.repaintRows = function () {
    var state = this.currentItemState;
    if (!this.shapes)
        return;
    if (!state || !this.currentItem) {
        this.shapes.clear();
        return;
    }
    var fills = [];
    var frames = [];
    if (this.hoveredRow >= 0)
        fills.push(Shapes.rectPolygon(state, state.cellRect(-1, this.hoveredRow)));
    var rows = this.partRows();
    for (var i = 0; i < this.selectedParts.length; ++i) {
        var row = this.rowOfPart(rows, this.selectedParts[i]);
        if (row >= 0)
            frames.push(Shapes.rectPolygon(state, state.cellRect(-1, row)));
    }
    this.shapes.setShapes(fills, frames);
};

TableTransformHandle.prototype.setHoveredRow = function (row) {
    if (row === this.hoveredRow)
        return;
    this.hoveredRow = row;
    this.repaintRows();
};

TableTransformHandle.prototype.onHover = function (mouse) {
    if (!this.currentItem || !mouse || this.isDragging) {
        this.setHoveredRow(-1);
        return;
    }
    this.setHoveredRow(this.rowAt(this.transformHandlePointToItemPoint(Qt.point(mouse.x, mouse.y))));
};

TableTransformHandle.prototype.selectParts = function (parts) {
    var manager = this.canvasViewer ? this.canvasViewer.itemsManager : null;
    var item = this.currentItem;
    if (!manager || !item)
        return;
    if (parts.length === 0) {
        manager.setSelection([item]);
        return;
    }
    var entries = [];
    for (var i = 0; i < parts.length; ++i)
        entries.push({ item: item, subItem: parts[i] });
    manager.setSelectionExtended(entries);
};

// Control toggles the part of the row, Shift adds it, else it is picked
// alone; a click beside the rows leaves the item alone.
TableTransformHandle.prototype.partsAfterClick = function (part, modifiers) {
    var parts = this.selectedParts.slice();
    if (!part)
        return [];
    var at = this.rowOfPart(parts, part);
    if (modifiers & Qt.ControlModifier) {
        if (at >= 0)
            parts.splice(at, 1);
        else
            parts.push(part);
        return parts;
    }
    if (modifiers & Qt.ShiftModifier) {
        if (at < 0)
            parts.push(part);
        return parts;
    }
    return [part];
};

function partIds(parts) {
    return parts.map(function (part) { return part.uniqueId; }).join("\n");
}

TableTransformHandle.prototype.onRowClicked = function (mouse) {
    if (!mouse || mouse.button !== Qt.LeftButton || !this.currentItem || !this.referencedSlx())
        return;
    var row = this.rowAt(this.transformHandlePointToItemPoint(Qt.point(mouse.x, mouse.y)));
    var part = row >= 0 ? this.partRows()[row] : null;
    var parts = this.partsAfterClick(part, mouse.modifiers);
    var viewer = this.canvasViewer;
    if (partIds(parts) !== partIds(this.selectedParts)) {
        this.selectParts(parts);
        mouse.accepted = true;
    }
    if (viewer && viewer.selectionDepth === 0) {
        viewer.selectionDepth = 1;
        mouse.accepted = true;
    }
};

TableTransformHandle.prototype.apply = function (item, itemsExtended) {
    this.hoveredRow = -1;
    var parts = [];
    var entries = itemsExtended ? itemsExtended : [];
    for (var i = 0; i < entries.length; ++i) {
        if (entries[i] && item && entries[i].item === item && entries[i].subItem)
            parts.push(entries[i].subItem);
    }
    this.selectedParts = parts;
    Basic.BasicTransformHandle.prototype.apply.call(this, item, itemsExtended);
    this.repaintRows();
};

TableTransformHandle.prototype.applySwatch = function (swatch, assignmentPoint) {
    var state = this.referencedState();
    if (this.selectedParts.length === 0 || !state) {
        Basic.BasicTransformHandle.prototype.applySwatch.call(this, swatch, assignmentPoint);
        return;
    }
    if (!swatch || !this.currentItem || this.currentItem.isLocked)
        return;
    HueloomBase.QtHelper.changeOwnershipToCpp(swatch);
    var targets = this.selectedParts.filter(function (part) { return !part.isLockedEffective && !part.isLocked; });
    // Each part's material takes its swatch over: the others get copies,
    // made before the first one is handed on.
    var swatches = [swatch];
    for (var c = 1; c < targets.length; ++c)
        swatches.push(HueloomBase.QtHelper.changeOwnershipToCpp(swatch.clone()));
    Basic.inMacro(this.undoStack(), qsTr("Apply Swatch"), function () {
        for (var i = 0; i < targets.length; ++i)
            state.setColorForPartId(targets[i].uniqueId, swatches[i]);
    });
};

TableTransformHandle.prototype.currentSwatch = function (assignmentPoint) {
    var state = this.referencedState();
    if (this.selectedParts.length === 0 || !state)
        return Basic.BasicTransformHandle.prototype.currentSwatch.call(this, assignmentPoint);
    return state.colorForPartId(this.selectedParts[0].uniqueId);
};

TableTransformHandle.prototype.dropItemPoint = function (drop) {
    var handle = this.itemTransformHandle;
    if (!handle || drop.x === undefined)
        return null;
    var local = handle.mapFromItem(this.canvasViewer, drop.x, drop.y);
    var frameLocal = handle.inverseTransformedPoint(Qt.vector2d(local.x, local.y));
    return this.transformHandlePointToItemPoint(Qt.point(frameLocal.x, frameLocal.y));
};

// On the border a swatch colours the border, on a part row that part (picked
// first), elsewhere the text.
TableTransformHandle.prototype.onDragDropped = function (drop) {
    var self = this;
    var item = this.currentItem;
    var state = this.currentItemState;
    var p = drop ? this.dropItemPoint(drop) : null;
    if (!item || !state || !p || !Basic.hasKey(drop, Basic.kSwatchKey)) {
        Basic.BasicTransformHandle.prototype.onDragDropped.call(this, drop);
        return;
    }
    if (item.isLocked)
        return;
    var swatch = this.droppedSwatch(drop);
    if (!swatch)
        return;
    var row = this.rowAt(p);
    var border = state.isBorder(p.x, p.y);
    if (border || row < 0) {
        // The table's own colours, whatever parts are picked.
        var picked = this.selectedParts;
        this.selectedParts = [];
        try {
            this.applySwatchExternal(swatch, ((drop.modifiers || 0) & Qt.ShiftModifier) !== 0,
                                     border ? Basic.kBorderColor : Basic.kFontColor);
        } finally {
            this.selectedParts = picked;
        }
    } else {
        var part = this.partRows()[row];
        Basic.inMacro(this.undoStack(), qsTr("Part Color Change"), function () {
            self.selectParts([part]);
            self.selectedParts = [part];
            self.applySwatch(swatch, Basic.kFontColor);
        });
    }
    if (drop.source && typeof drop.source.finishDrop === "function")
        drop.source.finishDrop();
    drop.accepted = true;
};

TableTransformHandle.prototype.destroy = function () {
    if (this.shapes)
        this.shapes.clear();
    Basic.BasicTransformHandle.prototype.destroy.call(this);
};

// A table lists the parts of a 3D item of the current sheet.
TableTransformHandle.prototype.pickAccepts = function (candidate, part) {
    return candidate.objectType === "Hueloom::Canvas::SlxItem" && !!this.canvasViewer
           && candidate.owningSheet === this.canvasViewer.currentSheet;
};

TableTransformHandle.prototype.trackPicked = function (picked, part) {
    CanvasScripts.ItemsOperations.trackObject(this.currentItem, picked, null, "state.table");
    this.currentItem.cellTitleColumn = qsTr("Part Name");
};

Linked.installOn(TableTransformHandle.prototype, Linked.referencedByReference);
