.pragma library
.import "BasicTransformHandle.js" as Basic
.import "LinkedItems.js" as Linked

// A table: swatches colour its text.
function TableTransformHandle(canvasViewer, canvasOverlay) {
    if (canvasViewer)
        this.init(canvasViewer, canvasOverlay, "FreeTransformHandle.qml", "ItemContextMenu.qml");
}
TableTransformHandle.prototype = new Basic.BasicTransformHandle();
TableTransformHandle.prototype.constructor = TableTransformHandle;
TableTransformHandle.prototype.defaultColorPoint = Basic.kFontColor;

Linked.installOn(TableTransformHandle.prototype, Linked.referencedByReference);
