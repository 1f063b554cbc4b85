.pragma library
.import "BasicTransformHandle.js" as Basic

// Items made of parts: an editor points at and picks parts, and a right
// click on a picked part opens the part menu (with the item's own menu as
// its last entry).
function MultiPartTransformHandle() {
}
MultiPartTransformHandle.prototype = new Basic.BasicTransformHandle();
MultiPartTransformHandle.prototype.constructor = MultiPartTransformHandle;

MultiPartTransformHandle.prototype.initParts = function (canvasViewer, canvasOverlay, handleFile, editor, isSlx) {
    var self = this;
    this.editor = editor;
    this.init(canvasViewer, canvasOverlay, handleFile, "ItemContextMenu.qml");
    this.partContextMenu = Basic.createContextMenu("PartContextMenu.qml", canvasViewer);
    if (this.partContextMenu)
        this.partContextMenu.isSlx = !!isSlx;
    this.connectHandle({
        mouseEntered: function () { if (self.editor) self.editor.onMouseEntered(); },
        mouseExited: function () { if (self.editor) self.editor.onMouseExited(); },
        mouseMove: function (mouse) { self.onPartsMouseMove(mouse); },
        mouseClicked: function (mouse) { self.onPartsMouseClicked(mouse); }
    });
};

MultiPartTransformHandle.prototype.selectedPartIds = function () {
    return this.editor && this.editor.selectedParts ? this.editor.selectedParts : [];
};

// With picked parts, the first one's colour.
MultiPartTransformHandle.prototype.currentSwatch = function (assignmentPoint) {
    var ids = this.selectedPartIds();
    var state = this.currentItemState;
    if (ids.length === 0 || !state)
        return Basic.BasicTransformHandle.prototype.currentSwatch.call(this, assignmentPoint);
    return state.colorForPartId(ids[0]);
};

MultiPartTransformHandle.prototype.inEditMode = function () {
    return !!this.canvasViewer && this.canvasViewer.editMode === true;
};

MultiPartTransformHandle.prototype.onPartsMouseMove = function (mouse) {
    if (!this.editor || this.isDragging || !mouse)
        return;
    var p = this.transformHandlePointToItemPoint(Qt.point(mouse.x, mouse.y));
    this.editor.onMouseMove(p.x, p.y, mouse.buttons);
};

// A drag's pointer (in the viewer) as an item point.
MultiPartTransformHandle.prototype.itemPointOfViewerPoint = function (x, y) {
    var viewer = this.canvasViewer;
    var state = this.currentItemState;
    if (!state)
        return null;
    var canvas = Basic.mapPoint(viewer.invertedCamera, Qt.vector2d(x, y));
    var local = state.worldTransform.invertedTransform.times(Qt.vector4d(canvas.x, canvas.y, 0, 1));
    return Qt.point(local.x, local.y);
};

// Dragging over the item points at its parts.
MultiPartTransformHandle.prototype.onDragMoved = function (drag) {
    if (!this.editor || !drag || drag.x === undefined)
        return;
    var p = this.itemPointOfViewerPoint(drag.x, drag.y);
    if (p)
        this.editor.onMouseMove(p.x, p.y, 0);
};

MultiPartTransformHandle.prototype.onDragExited = function () {
    if (this.editor)
        this.editor.onMouseExited();
};

// The entries the part menu works on: one per picked part.
MultiPartTransformHandle.prototype.partEntries = function () {
    return [];
};

MultiPartTransformHandle.prototype.openPartContextMenu = function () {
    var menu = this.partContextMenu;
    if (!menu || !this.currentItem)
        return false;
    menu.item = this.currentItem;
    menu.itemState = this.currentItemState;
    menu.controller = this.canvasViewer.controller ? this.canvasViewer.controller
                                                   : { undoStack: this.undoStack() };
    menu.selectionExtended = this.partEntries();
    menu.popup();
    return true;
};

MultiPartTransformHandle.prototype.onPartsMouseClicked = function (mouse) {
    if (!this.editor || !mouse)
        return;
    var p = this.transformHandlePointToItemPoint(Qt.point(mouse.x, mouse.y));
    this.editor.onMouseClicked(p.x, p.y, mouse.buttons, mouse.button);
    if (mouse.button === Qt.RightButton && this.selectedPartIds().length > 0 && !this.inEditMode()) {
        if (this.openPartContextMenu())
            mouse.accepted = true;
    }
};

MultiPartTransformHandle.prototype.destroy = function () {
    if (this.partContextMenu)
        this.partContextMenu.destroy();
    this.partContextMenu = null;
    Basic.BasicTransformHandle.prototype.destroy.call(this);
    this.editor = null;
};
