.pragma library
.import "BasicTransformHandle.js" as Basic

// A group is framed by its local bounding box; its corners scale it.
function GroupTransformHandle(canvasViewer, canvasOverlay) {
    if (canvasViewer)
        this.init(canvasViewer, canvasOverlay, "GroupTransformHandle.qml", "GroupContextMenu.qml");
}
GroupTransformHandle.prototype = new Basic.BasicTransformHandle();
GroupTransformHandle.prototype.constructor = GroupTransformHandle;

GroupTransformHandle.prototype.box = function () {
    var state = this.currentItemState;
    var box = state ? state.localBoundingBox() : null;
    return box ? box : Qt.rect(0, 0, 0, 0);
};

GroupTransformHandle.prototype.itemSize = function () {
    var box = this.box();
    return Qt.vector2d(box.width, box.height);
};

GroupTransformHandle.prototype.writeItemSize = function (size) {
};

GroupTransformHandle.prototype.modelFrame = function () {
    var t = this.currentItemTransform;
    var box = this.box();
    return {
        position: Qt.vector2d(t.position.x + box.x, t.position.y + box.y),
        size: Qt.vector2d(box.width, box.height),
        pivot: Qt.vector2d(t.pivot.x - box.x, t.pivot.y - box.y),
        rotation: t.rotation,
        scale: t.scale
    };
};

GroupTransformHandle.prototype.writeGeometry = function (handle) {
    var camera = this.canvasViewer.camera;
    var zoom = Basic.cameraZoom(camera);
    var t = this.currentItemTransform;
    var box = this.box();
    if (!Basic.fuzzyEqualVector(handle.scale, t.scale))
        t.scale = handle.scale;
    var rotation = handle.rotation - Basic.cameraRotation(camera);
    if (Math.abs(rotation - t.rotation) >= 0.00001)
        t.rotation = rotation;
    var framePivot = Qt.vector2d(handle.pivot.x / zoom, handle.pivot.y / zoom);
    var pivot = Qt.vector2d(framePivot.x + box.x, framePivot.y + box.y);
    if (!Basic.fuzzyEqualVector(pivot, t.pivot))
        t.setPivotPreserveWorldPosition(pivot);
    var pivotCanvas = Basic.mapPoint(this.canvasViewer.invertedCamera,
                                     Qt.vector2d(handle.position.x + handle.pivot.x, handle.position.y + handle.pivot.y));
    var position = Qt.vector2d(pivotCanvas.x - framePivot.x - box.x, pivotCanvas.y - framePivot.y - box.y);
    if (!Basic.fuzzyEqualVector(position, t.position))
        t.position = position;
};
