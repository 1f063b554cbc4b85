.pragma library
.import Hueloom.Canvas 2.0 as HueloomCanvas
.import "AnchorVertex.js" as Vertex

// The box's edges run clockwise from corner to corner.
var kEdges = [
    { edge: Vertex.kEdgeTop, from: 0, to: 2 },
    { edge: Vertex.kEdgeRight, from: 2, to: 4 },
    { edge: Vertex.kEdgeBottom, from: 4, to: 6 },
    { edge: Vertex.kEdgeLeft, from: 6, to: 0 }
];

function isAutoSizedText(item) {
    return !!item && item.objectType === "Hueloom::Canvas::TextItem" && !!item.fitContent;
}

function isRotated(state) {
    return !!state && !!state.worldTransform && state.worldTransform.rotation !== 0;
}

function canStartAnchors(item) {
    return !!item && !item.isLocked && HueloomCanvas.CanvasHelper.canAddAnchorsFromItem(item);
}

// Lines of the four edges and the places of the five circles, in the
// coordinates of `box`.
function layout(box, viewer, state) {
    var points = [];
    for (var n = 0; n <= 8; ++n) {
        var v = Vertex.viewerPoint(viewer, state, n);
        if (!v)
            return null;
        var p = box.mapFromItem(viewer, v.x, v.y);
        points.push(Qt.vector2d(p.x, p.y));
    }
    var edges = [];
    for (var i = 0; i < kEdges.length; ++i)
        edges.push(Vertex.lineBetween(points[kEdges[i].from], points[kEdges[i].to]));
    return { edges: edges, circles: [points[1], points[3], points[5], points[7], points[8]], centre: points[8] };
}
