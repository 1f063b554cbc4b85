.pragma library

// Fills and frames over parts of a handle's item (cells of a contact sheet,
// rows of a table), painted on the canvas overlay while there is any.
var kFillColor = Qt.rgba(0, 0.5, 1, 0.5);
var kFrameColor = Qt.rgba(1, 0.7, 0, 1);
var kFrameWidth = 2;

function ShapePainter(canvasViewer, canvasOverlay) {
    this.canvasViewer = canvasViewer;
    this.canvasOverlay = canvasOverlay;
    this.fills = [];
    this.frames = [];
    this.registered = false;
}

// Polygons are lists of canvas points.
ShapePainter.prototype.setShapes = function (fills, frames) {
    this.fills = fills ? fills : [];
    this.frames = frames ? frames : [];
    var overlay = this.canvasOverlay;
    if (!overlay)
        return;
    var shown = this.fills.length > 0 || this.frames.length > 0;
    if (shown !== this.registered) {
        if (shown)
            overlay.registerPainter(this);
        else
            overlay.removePainter(this);
        this.registered = shown;
    }
    overlay.updateIfHasPainters();
};

ShapePainter.prototype.clear = function () {
    if (this.fills.length > 0 || this.frames.length > 0)
        this.setShapes([], []);
};

ShapePainter.prototype.toOverlay = function (point) {
    var viewer = this.canvasViewer;
    var p = viewer.camera.times(Qt.vector4d(point.x, point.y, 0, 1));
    return this.canvasOverlay ? viewer.mapToItem(this.canvasOverlay, p.x, p.y) : Qt.point(p.x, p.y);
};

ShapePainter.prototype.tracePolygon = function (context, polygon) {
    context.beginPath();
    for (var i = 0; i < polygon.length; ++i) {
        var p = this.toOverlay(polygon[i]);
        if (i === 0)
            context.moveTo(p.x, p.y);
        else
            context.lineTo(p.x, p.y);
    }
    context.closePath();
};

ShapePainter.prototype.paint = function (canvas, context) {
    context.save();
    context.fillStyle = kFillColor;
    for (var i = 0; i < this.fills.length; ++i) {
        this.tracePolygon(context, this.fills[i]);
        context.fill();
    }
    context.strokeStyle = kFrameColor;
    context.lineWidth = kFrameWidth;
    for (var j = 0; j < this.frames.length; ++j) {
        this.tracePolygon(context, this.frames[j]);
        context.stroke();
    }
    context.restore();
};

// The corners of an item rectangle in canvas units, through a state's world
// transform.
function rectPolygon(itemState, rect) {
    var m = itemState.worldTransform.transform;
    var corners = [Qt.point(rect.x, rect.y), Qt.point(rect.x + rect.width, rect.y),
                   Qt.point(rect.x + rect.width, rect.y + rect.height), Qt.point(rect.x, rect.y + rect.height)];
    var result = [];
    for (var i = 0; i < corners.length; ++i) {
        var p = m.times(Qt.vector4d(corners[i].x, corners[i].y, 0, 1));
        result.push(Qt.point(p.x, p.y));
    }
    return result;
}
