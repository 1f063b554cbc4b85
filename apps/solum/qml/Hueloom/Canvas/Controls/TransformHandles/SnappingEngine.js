.pragma library
.import Hueloom.Model 2.0 as HueloomModel
.import Hueloom.Canvas 2.0 as HueloomCanvas

// Pulls moving points onto the corners and centres of the current sheet
// and of the other items on it, within `margin` viewer pixels per axis.
function SnappingEngine(viewer, margin) {
    this.viewer = viewer;
    this.margin = margin;
    this.enabled = true;
    this.options = { snapToSheet: true, snapToCenters: true, snapToCorners: false };
    this.sheet = null;
    this.items = [];
    this.targets = [];
    var self = this;
    this.lineX = Qt.createQmlObject("import QtQuick 2.5; import Hueloom 2.0; Rectangle { objectName: \"snapLineX\"; "
                                    + "visible: false; width: 1; z: 1000; color: Style.snappingLineColor }",
                                    viewer, "SnappingEngine");
    this.lineY = Qt.createQmlObject("import QtQuick 2.5; import Hueloom 2.0; Rectangle { objectName: \"snapLineY\"; "
                                    + "visible: false; height: 1; z: 1000; color: Style.snappingLineColor }",
                                    viewer, "SnappingEngine");
    this.recompute = function () { self.updateTargets(); };
    if (viewer.projectionChanged)
        viewer.projectionChanged.connect(this.recompute);
    if (viewer.cameraChanged)
        viewer.cameraChanged.connect(this.recompute);
}

function isSheet(item) {
    return !!item && item.objectType === "Hueloom::Canvas::SheetItem";
}

// The four corners and the centre of an item's local box in its working
// state, in viewer pixels.
function itemPoints(viewer, item) {
    var state = HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(item);
    if (!state)
        return null;
    var box = state.localBoundingBox();
    var local = [Qt.vector2d(box.x, box.y), Qt.vector2d(box.x + box.width, box.y),
                 Qt.vector2d(box.x, box.y + box.height), Qt.vector2d(box.x + box.width, box.y + box.height),
                 Qt.vector2d(box.x + box.width / 2, box.y + box.height / 2)];
    var points = [];
    for (var i = 0; i < local.length; ++i) {
        var world = HueloomModel.Operations.transformVectorToWorld(item, Qt.vector4d(local[i].x, local[i].y, 0, 1));
        var view = viewer.camera.times(Qt.vector4d(world.x, world.y, 0, 1));
        points.push(Qt.vector2d(view.x, view.y));
    }
    return { corners: points.slice(0, 4), centre: points[4] };
}

SnappingEngine.prototype.onCurrentSheetChanged = function (sheet) {
    if (this.sheet && this.sheet.sizeChanged)
        this.sheet.sizeChanged.disconnect(this.recompute);
    this.sheet = sheet ? sheet : null;
    if (this.sheet && this.sheet.sizeChanged)
        this.sheet.sizeChanged.connect(this.recompute);
    this.updateTargets();
};

SnappingEngine.prototype.update = function (items) {
    this.items = items ? items.slice() : [];
    this.updateTargets();
};

SnappingEngine.prototype.setOptions = function (options) {
    if (!options)
        return;
    var names = ["snapToSheet", "snapToCenters", "snapToCorners"];
    for (var i = 0; i < names.length; ++i) {
        if (options[names[i]] !== undefined)
            this.options[names[i]] = !!options[names[i]];
    }
    this.updateTargets();
};

SnappingEngine.prototype.setEnabled = function (enabled) {
    this.enabled = !!enabled;
    if (!this.enabled)
        this.hideLines();
};

SnappingEngine.prototype.updateTargets = function () {
    var targets = [];
    var sheet = this.sheet;
    if (sheet) {
        var candidates = [sheet];
        var children = sheet.children;
        for (var c = 0; children && c < children.length; ++c)
            candidates.push(children[c]);
        for (var i = 0; i < candidates.length; ++i) {
            var candidate = candidates[i];
            if (!candidate || this.items.indexOf(candidate) >= 0)
                continue;
            var points = itemPoints(this.viewer, candidate);
            if (!points)
                continue;
            var sheetTarget = candidate === sheet;
            if (sheetTarget ? this.options.snapToSheet : this.options.snapToCorners)
                targets = targets.concat(points.corners);
            if (sheetTarget ? this.options.snapToSheet : this.options.snapToCenters)
                targets.push(points.centre);
        }
    }
    this.targets = targets;
};

// Moving points of the selection: corners, then centre, item by item.
SnappingEngine.prototype.movingPoints = function () {
    var result = [];
    for (var i = 0; i < this.items.length; ++i) {
        var points = itemPoints(this.viewer, this.items[i]);
        if (points)
            result = result.concat(points.corners, [points.centre]);
    }
    return result;
};

// The smallest difference (moving - target) per axis; the first pair found
// wins a tie.
SnappingEngine.prototype.closest = function (moving) {
    var best = { x: null, y: null, targetX: 0, targetY: 0 };
    for (var m = 0; m < moving.length; ++m) {
        for (var t = 0; t < this.targets.length; ++t) {
            var dx = moving[m].x - this.targets[t].x;
            var dy = moving[m].y - this.targets[t].y;
            if (best.x === null || Math.abs(dx) < Math.abs(best.x)) {
                best.x = dx;
                best.targetX = this.targets[t].x;
            }
            if (best.y === null || Math.abs(dy) < Math.abs(best.y)) {
                best.y = dy;
                best.targetY = this.targets[t].y;
            }
        }
    }
    return best;
};

SnappingEngine.prototype.apply = function (point, moving) {
    if (!this.enabled || point === null || point === undefined || this.targets.length === 0 || moving.length === 0) {
        this.hideLines();
        return point;
    }
    var best = this.closest(moving);
    var x = point.x;
    var y = point.y;
    var snappedX = best.x !== null && Math.abs(best.x) <= this.margin;
    var snappedY = best.y !== null && Math.abs(best.y) <= this.margin;
    if (snappedX)
        x -= best.x;
    if (snappedY)
        y -= best.y;
    this.lineX.visible = snappedX;
    if (snappedX) {
        this.lineX.x = best.targetX;
        this.lineX.y = 0;
        this.lineX.height = this.viewer.height;
    }
    this.lineY.visible = snappedY;
    if (snappedY) {
        this.lineY.x = 0;
        this.lineY.y = best.targetY;
        this.lineY.width = this.viewer.width;
    }
    return Qt.vector2d(x, y);
};

// `position` is where the frame is proposed to go; `previous` is where the
// model's items are now (the frame's last place), so the moving points are
// shifted by the difference.
SnappingEngine.prototype.snapPosition = function (position, previous) {
    if (position === null || position === undefined)
        return this.apply(null, []);
    var shift = previous ? Qt.vector2d(position.x - previous.x, position.y - previous.y) : Qt.vector2d(0, 0);
    var moving = this.movingPoints().map(function (p) { return Qt.vector2d(p.x + shift.x, p.y + shift.y); });
    return this.apply(position, moving);
};

SnappingEngine.prototype.snapVertex = function (vertex) {
    if (vertex === null || vertex === undefined)
        return this.apply(null, []);
    return this.apply(vertex, [vertex]);
};

SnappingEngine.prototype.hideLines = function () {
    this.lineX.visible = false;
    this.lineY.visible = false;
};

SnappingEngine.prototype.destroy = function () {
    this.onCurrentSheetChanged(null);
    if (this.viewer.projectionChanged)
        this.viewer.projectionChanged.disconnect(this.recompute);
    if (this.viewer.cameraChanged)
        this.viewer.cameraChanged.disconnect(this.recompute);
    this.lineX.destroy();
    this.lineY.destroy();
};
