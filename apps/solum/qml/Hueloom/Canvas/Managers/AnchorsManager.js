.pragma library
.import Hueloom.Canvas 2.0 as HueloomCanvas

// The edge-anchor editor of one viewer: a bounding box per item in the
// anchoring mode and the anchor lines of the selected item.
var kAnchorsBase = "qrc:/QML/Hueloom/Canvas/Controls/Anchors/";
var kComponentReady = 1;

function AnchorsManager(viewer, canvasOverlay) {
    this.viewer = viewer;
    this.canvasOverlay = canvasOverlay;
    this.boxes = [];
    // Made in the viewer's context, which has what the window gives its QML.
    this.boxComponent = viewer.loadComponent(kAnchorsBase + "AnchorBoundingBox.qml");
    if (!this.boxComponent || this.boxComponent.status !== kComponentReady) {
        console.warn("AnchorBoundingBox: " + (this.boxComponent ? this.boxComponent.errorString() : "did not load"));
        this.boxComponent = null;
    }
    this.anchorList = null;
    var listComponent = viewer.loadComponent(kAnchorsBase + "EdgeAnchors.qml");
    if (!listComponent || listComponent.status !== kComponentReady)
        console.warn("EdgeAnchors: " + (listComponent ? listComponent.errorString() : "did not load"));
    else
        this.anchorList = listComponent.createObject(viewer, { objectName: "selectedItemAnchors", canvasViewer: viewer });
}

function stateOf(item) {
    return item ? HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(item) : null;
}

AnchorsManager.prototype.update = function (items) {
    for (var i = 0; i < this.boxes.length; ++i) {
        var old = this.boxes[i];
        old.visible = false;
        old.enabled = false;
        old.item = null;
        old.itemState = null;
    }
    if (!items)
        return;
    var used = 0;
    for (var j = 0; j < items.length; ++j) {
        if (!items[j])
            continue;
        if (used >= this.boxes.length) {
            if (!this.boxComponent || !this.canvasOverlay)
                return;
            var created = this.boxComponent.createObject(this.canvasOverlay, { canvasViewer: this.viewer,
                                                                                  canvasOverlay: this.canvasOverlay });
            if (!created)
                return;
            this.boxes.push(created);
        }
        var box = this.boxes[used++];
        box.item = items[j];
        box.itemState = stateOf(items[j]);
        box.visible = true;
        box.enabled = true;
    }
};

AnchorsManager.prototype.updateSelected = function (items) {
    if (!this.anchorList)
        return;
    var one = items && items.length === 1 ? items[0] : null;
    this.anchorList.item = null;
    this.anchorList.itemState = one ? stateOf(one) : null;
    this.anchorList.item = one;
};
