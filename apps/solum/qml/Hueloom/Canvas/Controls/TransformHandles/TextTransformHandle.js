.pragma library
.import "BasicTransformHandle.js" as Basic

// A text item: swatches colour its text.
function TextTransformHandle(canvasViewer, canvasOverlay) {
    if (canvasViewer)
        this.init(canvasViewer, canvasOverlay, "FreeTransformHandle.qml", "ItemContextMenu.qml");
}
TextTransformHandle.prototype = new Basic.BasicTransformHandle();
TextTransformHandle.prototype.constructor = TextTransformHandle;
TextTransformHandle.prototype.defaultColorPoint = Basic.kFontColor;
