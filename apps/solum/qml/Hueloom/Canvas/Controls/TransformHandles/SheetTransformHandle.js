.pragma library
.import "BasicTransformHandle.js" as Basic

// The current sheet's frame; a sheet is not dragged or turned here.
function SheetTransformHandle(canvasViewer, canvasOverlay) {
    if (canvasViewer)
        this.init(canvasViewer, canvasOverlay, "SheetTransformHandle.qml", "SheetContextMenu.qml");
}
SheetTransformHandle.prototype = new Basic.BasicTransformHandle();
SheetTransformHandle.prototype.constructor = SheetTransformHandle;

// A colour on a transparent sheet would not show.
SheetTransformHandle.prototype.applySwatch = function (swatch, assignmentPoint) {
    var sheet = this.currentItem;
    if (sheet && !sheet.isLocked && sheet.transparent)
        sheet.transparent = false;
    Basic.BasicTransformHandle.prototype.applySwatch.call(this, swatch, assignmentPoint);
};
