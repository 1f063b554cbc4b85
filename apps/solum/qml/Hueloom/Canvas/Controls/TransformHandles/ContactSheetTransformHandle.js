.pragma library
.import "BasicTransformHandle.js" as Basic
.import "LinkedItems.js" as Linked

// A contact sheet: its own menu; swatches colour its text.
function ContactSheetTransformHandle(canvasViewer, canvasOverlay) {
    if (canvasViewer)
        this.init(canvasViewer, canvasOverlay, "FreeTransformHandle.qml", "ContactSheetContextMenu.qml");
}
ContactSheetTransformHandle.prototype = new Basic.BasicTransformHandle();
ContactSheetTransformHandle.prototype.constructor = ContactSheetTransformHandle;
ContactSheetTransformHandle.prototype.defaultColorPoint = Basic.kFontColor;

Linked.installOn(ContactSheetTransformHandle.prototype, Linked.referencedDirectly);
