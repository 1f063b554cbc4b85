.pragma library
.import "BasicTransformHandle.js" as Basic

function PaletteTransformHandle(canvasViewer, canvasOverlay) {
    if (canvasViewer)
        this.init(canvasViewer, canvasOverlay, "FreeTransformHandle.qml");
}
PaletteTransformHandle.prototype = new Basic.BasicTransformHandle();
PaletteTransformHandle.prototype.constructor = PaletteTransformHandle;
PaletteTransformHandle.prototype.defaultColorPoint = Basic.kFontColor;
