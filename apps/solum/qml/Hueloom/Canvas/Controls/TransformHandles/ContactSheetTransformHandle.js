.pragma library
.import "BasicTransformHandle.js" as Basic
.import "LinkedItems.js" as Linked
.import "ShapePainter.js" as Shapes

// A contact sheet: its own menu, swatches colour its text; the cell under
// the pointer is filled, a double click shows that variation on the sheet
// the contact sheet refers to, and a swatch dropped on a cell colours what
// it was dropped on.
function ContactSheetTransformHandle(canvasViewer, canvasOverlay) {
    if (!canvasViewer)
        return;
    var self = this;
    this.init(canvasViewer, canvasOverlay, "FreeTransformHandle.qml", "ContactSheetContextMenu.qml");
    this.shapes = new Shapes.ShapePainter(canvasViewer, canvasOverlay);
    this.connectHandle({
        mouseMove: function (mouse) { self.onHover(mouse); },
        mouseExited: function () { self.shapes.clear(); },
        mouseDoubleClicked: function (mouse) { self.onCellDoubleClicked(mouse); }
    });
}
ContactSheetTransformHandle.prototype = new Basic.BasicTransformHandle();
ContactSheetTransformHandle.prototype.constructor = ContactSheetTransformHandle;
ContactSheetTransformHandle.prototype.defaultColorPoint = Basic.kFontColor;

ContactSheetTransformHandle.prototype.variationAt = function (point) {
    var state = this.currentItemState;
    return state ? Basic.objectOf(state.variationAtPosition(point.x, point.y)) : null;
};

ContactSheetTransformHandle.prototype.onHover = function (mouse) {
    var item = this.currentItem;
    if (!item || item.isLocked || !mouse || (mouse.buttons & Qt.LeftButton)) {
        this.shapes.clear();
        return;
    }
    var variation = this.variationAt(this.transformHandlePointToItemPoint(Qt.point(mouse.x, mouse.y)));
    if (!variation) {
        this.shapes.clear();
        return;
    }
    var state = this.currentItemState;
    this.shapes.setShapes([Shapes.rectPolygon(state, state.variationRect(variation))], []);
};

ContactSheetTransformHandle.prototype.referencedSheet = function () {
    var referenced = this.currentItem ? this.currentItem.referencedItem : null;
    if (!referenced)
        return null;
    return referenced.objectType === "Hueloom::Canvas::SheetItem" ? referenced : referenced.owningSheet;
};

ContactSheetTransformHandle.prototype.onCellDoubleClicked = function (mouse) {
    var variation = this.variationAt(this.transformHandlePointToItemPoint(Qt.point(mouse.x, mouse.y)));
    var sheet = this.referencedSheet();
    if (!variation || !sheet)
        return;
    mouse.accepted = true;
    // The press of the double click began a move; it ends first.
    if (this.isDragging)
        this.onDragFinished();
    Basic.inMacro(this.undoStack(), qsTr("Select Variation"), function () {
        sheet.selectedVariationPtr = variation;
    });
};

// Over a cell's name the font colour, over a cell the border colour, else
// the background colour.
ContactSheetTransformHandle.prototype.dropPoint = function (drop) {
    var state = this.currentItemState;
    var p = this.dropItemPoint(drop);
    if (!state || !p)
        return Basic.kBackColor;
    if (Basic.objectOf(state.variationTextAtPosition(p.x, p.y)))
        return Basic.kFontColor;
    if (this.variationAt(p))
        return Basic.kBorderColor;
    return Basic.kBackColor;
};

ContactSheetTransformHandle.prototype.onDragDropped = function (drop) {
    var self = this;
    this.dropSwatchWith(drop, true, function (swatch) {
        self.applySwatchExternal(swatch, Basic.shiftHeld(drop), self.dropPoint(drop));
    });
};

ContactSheetTransformHandle.prototype.apply = function (item, itemsExtended) {
    if (this.shapes)
        this.shapes.clear();
    Basic.BasicTransformHandle.prototype.apply.call(this, item, itemsExtended);
};

ContactSheetTransformHandle.prototype.destroy = function () {
    if (this.shapes)
        this.shapes.clear();
    Basic.BasicTransformHandle.prototype.destroy.call(this);
};

// A contact sheet shows the variations of any item but another contact sheet.
ContactSheetTransformHandle.prototype.pickAccepts = function (candidate, part) {
    return candidate.objectType !== "Hueloom::Canvas::ContactSheetItem";
};

ContactSheetTransformHandle.prototype.trackPicked = function (picked, part) {
    if (this.currentItem.referencedItem !== picked)
        this.currentItem.referencedItem = picked;
};

Linked.installOn(ContactSheetTransformHandle.prototype, Linked.referencedDirectly);
