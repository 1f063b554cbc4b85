.pragma library
.import Hueloom 2.0 as HueloomBase
.import Hueloom.Canvas 2.0 as HueloomCanvas

// The line from an item to the item it refers to, painted on the canvas
// overlay while both are known.
var kLinkColor = "#84C3FB";

function isSheet(item) {
    return !!item && item.objectType === "Hueloom::Canvas::SheetItem";
}

// Where a line between the intervals [aMin, aMax] and [bMin, bMax] meets the
// first one: its near edge when they do not overlap, else the middle of the
// overlap.
function endOnAxis(aMin, aMax, bMin, bMax) {
    if (aMin > bMax)
        return aMin;
    if (aMax < bMin)
        return aMax;
    return (Math.max(aMin, bMin) + Math.min(aMax, bMax)) / 2;
}

// The two ends in canvas units; the target is its centre, or its whole box
// when it is a sheet.
function lineEnds(sourceBox, targetBox, targetIsSheet) {
    var tx0 = targetIsSheet ? targetBox.x : targetBox.x + targetBox.width / 2;
    var tx1 = targetIsSheet ? targetBox.x + targetBox.width : tx0;
    var ty0 = targetIsSheet ? targetBox.y : targetBox.y + targetBox.height / 2;
    var ty1 = targetIsSheet ? targetBox.y + targetBox.height : ty0;
    var sx0 = sourceBox.x, sx1 = sourceBox.x + sourceBox.width;
    var sy0 = sourceBox.y, sy1 = sourceBox.y + sourceBox.height;
    return {
        from: Qt.point(endOnAxis(sx0, sx1, tx0, tx1), endOnAxis(sy0, sy1, ty0, ty1)),
        to: Qt.point(endOnAxis(tx0, tx1, sx0, sx1), endOnAxis(ty0, ty1, sy0, sy1))
    };
}

function LinkedItems(canvasViewer, canvasOverlay) {
    var self = this;
    this.canvasViewer = canvasViewer;
    this.canvasOverlay = canvasOverlay;
    this.itemState = null;
    this.referencedItem = null;
    this.referencedState = null;
    this.registered = false;
    this.connections = [];
    this.repaintHandler = function () { self.repaint(); };
    if (canvasViewer && canvasViewer.cameraChanged)
        canvasViewer.cameraChanged.connect(this.repaintHandler);
}

LinkedItems.prototype.disconnectStates = function () {
    for (var i = 0; i < this.connections.length; ++i) {
        try {
            this.connections[i].disconnect(this.repaintHandler);
        } catch (e) {
            // Gone already.
        }
    }
    this.connections = [];
};

LinkedItems.prototype.watch = function (state) {
    var t = state ? state.worldTransform : null;
    var signals = t ? [t.positionChanged, t.rotationChanged, t.scaleChanged, t.pivotChanged, state.sizeChanged] : [];
    for (var i = 0; i < signals.length; ++i) {
        if (signals[i]) {
            signals[i].connect(this.repaintHandler);
            this.connections.push(signals[i]);
        }
    }
};

// Follows the item's state and the item it refers to (either may be null).
LinkedItems.prototype.setItems = function (itemState, referencedItem) {
    var referencedState = referencedItem ? HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(referencedItem) : null;
    if (itemState === this.itemState && referencedState === this.referencedState) {
        this.repaint();
        return;
    }
    this.disconnectStates();
    this.itemState = itemState;
    this.referencedItem = referencedItem;
    this.referencedState = referencedState;
    var shown = !!itemState && !!referencedState;
    if (shown) {
        this.watch(itemState);
        this.watch(referencedState);
    }
    var overlay = this.canvasOverlay;
    if (overlay && shown !== this.registered) {
        if (shown)
            overlay.registerPainter(this);
        else
            overlay.removePainter(this);
        this.registered = shown;
    }
    this.repaint();
};

LinkedItems.prototype.repaint = function () {
    var overlay = this.canvasOverlay;
    if (!overlay)
        return;
    overlay.updateIfHasPainters();
};

// The line's ends in canvas units, or null while it is not shown.
LinkedItems.prototype.ends = function () {
    if (!this.itemState || !this.referencedState)
        return null;
    return lineEnds(this.itemState.worldBoundingBox(), this.referencedState.worldBoundingBox(),
                    isSheet(this.referencedItem));
};

LinkedItems.prototype.toOverlay = function (point) {
    var viewer = this.canvasViewer;
    var p = viewer.camera.times(Qt.vector4d(point.x, point.y, 0, 1));
    return this.canvasOverlay ? viewer.mapToItem(this.canvasOverlay, p.x, p.y) : Qt.point(p.x, p.y);
};

LinkedItems.prototype.paint = function (canvas, context) {
    var ends = this.ends();
    if (!ends)
        return;
    var from = this.toOverlay(ends.from);
    var to = this.toOverlay(ends.to);
    context.save();
    context.strokeStyle = kLinkColor;
    context.lineWidth = HueloomBase.Style.pixelRatio;
    context.beginPath();
    context.moveTo(from.x, from.y);
    context.lineTo(to.x, to.y);
    context.stroke();
    context.restore();
};

LinkedItems.prototype.destroy = function () {
    this.setItems(null, null);
    if (this.canvasViewer && this.canvasViewer.cameraChanged)
        this.canvasViewer.cameraChanged.disconnect(this.repaintHandler);
};

// Gives the controllers of a prototype a link line to what their item
// refers to (`referenceOf(item)`), and the handle's link mark, from which a
// pick makes the item refer to the picked one (`prototype.pickAccepts(item,
// part)` and `prototype.trackPicked(item, part)`).
function installOn(prototype, referenceOf) {
    var baseApply = prototype.apply;
    var baseUpdate = prototype.update;
    var baseDestroy = prototype.destroy;
    prototype.apply = function (item, itemsExtended) {
        var self = this;
        var handle = this.itemTransformHandle;
        if (handle && !this.linkHandlers) {
            this.linkHandlers = {
                accepts: function (candidate, part) {
                    return !!self.currentItem && candidate !== self.currentItem && self.pickAccepts(candidate, part);
                },
                picked: function (picked, part) {
                    if (self.currentItem && !self.currentItem.isLocked)
                        self.trackPicked(picked, part);
                }
            };
            handle.linkAccepts = this.linkHandlers.accepts;
            handle.linkPicked.connect(this.linkHandlers.picked);
        }
        baseApply.call(this, item, itemsExtended);
        if (this.currentItem && this.currentItem.referencedItemChanged) {
            this.connectItem(this.currentItem.referencedItemChanged, function () { self.update(); });
            this.update();
        }
    };
    prototype.update = function () {
        baseUpdate.call(this);
        if (!this.canvasViewer)
            return;
        if (!this.linkedItems)
            this.linkedItems = new LinkedItems(this.canvasViewer, this.canvasOverlay);
        var item = this.currentItem;
        var referenced = item && this.currentItemState ? referenceOf(item) : null;
        if (this.itemTransformHandle)
            this.itemTransformHandle.linked = !!referenced;
        this.linkedItems.setItems(referenced ? this.currentItemState : null, referenced);
    };
    prototype.destroy = function () {
        if (this.linkedItems)
            this.linkedItems.destroy();
        this.linkedItems = null;
        baseDestroy.call(this);
    };
}

function referencedByReference(item) {
    var reference = item.referencedItemPtr;
    return reference && reference.trackedItem ? reference.trackedItem : null;
}

function referencedDirectly(item) {
    return item.referencedItem ? item.referencedItem : null;
}
