.pragma library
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
    this.connectHandle({
        mouseMove: function (mouse) { self.onHover(mouse); },
        mouseExited: function () { self.setHoveredRow(-1); },
        mouseClicked: function (mouse) { self.onRowClicked(mouse); }
    });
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
    if (!state)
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
    Basic.selectParts(this.canvasViewer ? this.canvasViewer.itemsManager : null, this.currentItem, parts);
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
    if (swatch && this.currentItem && !this.currentItem.isLocked)
        Basic.applySwatchToParts(this.undoStack(), state, this.selectedParts, swatch);
};

TableTransformHandle.prototype.currentSwatch = function (assignmentPoint) {
    var state = this.referencedState();
    if (this.selectedParts.length === 0 || !state)
        return Basic.BasicTransformHandle.prototype.currentSwatch.call(this, assignmentPoint);
    return state.colorForPartId(this.selectedParts[0].uniqueId);
};

// On the border a swatch colours the border, on a part row that part (picked
// first), elsewhere the text.
TableTransformHandle.prototype.onDragDropped = function (drop) {
    var self = this;
    var state = this.currentItemState;
    var p = this.dropItemPoint(drop);
    this.dropSwatchWith(drop, !!state && !!p, function (swatch) {
        var row = self.rowAt(p);
        var border = state.isBorder(p.x, p.y);
        if (border || row < 0) {
            // The table's own colours, whatever parts are picked.
            var picked = self.selectedParts;
            self.selectedParts = [];
            try {
                self.applySwatchExternal(swatch, Basic.shiftHeld(drop), border ? Basic.kBorderColor : Basic.kFontColor);
            } finally {
                self.selectedParts = picked;
            }
            return;
        }
        var part = self.partRows()[row];
        Basic.inMacro(self.undoStack(), qsTr("Part Color Change"), function () {
            self.selectParts([part]);
            self.selectedParts = [part];
            self.applySwatch(swatch, Basic.kFontColor);
        });
    });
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
