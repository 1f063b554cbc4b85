.pragma library
.import "BasicTransformHandle.js" as Basic

// The current sheet's frame; a sheet is not dragged or turned here.
function SheetTransformHandle(canvasViewer, canvasOverlay) {
    if (canvasViewer)
        this.init(canvasViewer, canvasOverlay, "SheetTransformHandle.qml");
}
SheetTransformHandle.prototype = new Basic.BasicTransformHandle();
SheetTransformHandle.prototype.constructor = SheetTransformHandle;
