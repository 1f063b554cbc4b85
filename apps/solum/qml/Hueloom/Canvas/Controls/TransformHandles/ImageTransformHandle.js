.pragma library
.import "BasicTransformHandle.js" as Basic
.import "MultiPartTransformHandle.js" as MultiPart

// An image item: a click picks a part of vector artwork, and swatches go to
// the picked part (or to the tint without one).
function ImageTransformHandle(canvasViewer, canvasOverlay) {
    if (!canvasViewer)
        return;
    var editor = canvasViewer.createImageItemEditor();
    this.initParts(canvasViewer, canvasOverlay, "FreeTransformHandle.qml", editor, false);
}
ImageTransformHandle.prototype = new MultiPart.MultiPartTransformHandle();
ImageTransformHandle.prototype.constructor = ImageTransformHandle;

ImageTransformHandle.prototype.apply = function (item, itemsExtended) {
    Basic.BasicTransformHandle.prototype.apply.call(this, item, itemsExtended);
    if (this.editor)
        this.editor.currentItemState = this.currentItemState;
    if (this.itemTransformHandle)
        this.itemTransformHandle.editMode = this.inEditMode();
};

// Parts of artwork are known by their identifiers only; the part menu's
// removals take them as entries of that form.
ImageTransformHandle.prototype.partEntries = function () {
    var ids = this.selectedPartIds();
    var entries = [];
    for (var i = 0; i < ids.length; ++i)
        entries.push({ item: this.currentItem, subItem: { objectType: "Hueloom::Solum::Part", uniqueId: ids[i] } });
    return entries;
};

ImageTransformHandle.prototype.applySwatch = function (swatch, assignmentPoint) {
    var self = this;
    var ids = this.selectedPartIds();
    var state = this.currentItemState;
    if (ids.length === 0 || !state) {
        Basic.BasicTransformHandle.prototype.applySwatch.call(this, swatch, assignmentPoint);
        return;
    }
    if (!swatch || !this.currentItem || this.currentItem.isLocked)
        return;
    Basic.inMacro(this.undoStack(), qsTr("Part Color Change"), function () {
        state.setColorForPartId(ids[0], swatch);
    });
};

// A swatch dropped on a part picks that part and colours it; anywhere else
// it goes to the tint.
ImageTransformHandle.prototype.onDragDropped = function (drop) {
    var self = this;
    var p = this.dropItemPoint(drop);
    this.dropSwatchWith(drop, !!p && !!this.editor, function (swatch) {
        var editor = self.editor;
        editor.onMouseMove(p.x, p.y, 0);
        if (!editor.isPartHighlighted) {
            editor.onMouseClicked(p.x, p.y, Qt.LeftButton, Qt.LeftButton);
            self.applySwatchExternal(swatch, Basic.shiftHeld(drop), Basic.kTintColor);
            return;
        }
        Basic.inMacro(self.undoStack(), qsTr("Part Color Change"), function () {
            editor.onMouseClicked(p.x, p.y, Qt.LeftButton, Qt.LeftButton);
            self.applySwatch(swatch, Basic.kTintColor);
        });
    });
};
