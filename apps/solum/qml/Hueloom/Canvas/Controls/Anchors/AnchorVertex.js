.pragma library

// Points of an item's local box and their place in the viewer.
var kEdgeUndefined = 0, kEdgeTop = 1, kEdgeBottom = 2, kEdgeRight = 3, kEdgeLeft = 4;

// 0 left-top, then clockwise through the middles and corners, 8 the centre.
function handlePoint(box, n) {
    var x = box.x, y = box.y, w = box.width, h = box.height;
    switch (n) {
    case 1: return Qt.vector2d(x + w / 2, y);
    case 2: return Qt.vector2d(x + w, y);
    case 3: return Qt.vector2d(x + w, y + h / 2);
    case 4: return Qt.vector2d(x + w, y + h);
    case 5: return Qt.vector2d(x + w / 2, y + h);
    case 6: return Qt.vector2d(x, y + h);
    case 7: return Qt.vector2d(x, y + h / 2);
    case 8: return Qt.vector2d(x + w / 2, y + h / 2);
    }
    return Qt.vector2d(x, y);
}

function edgePointIndex(edge) {
    switch (edge) {
    case kEdgeTop: return 1;
    case kEdgeRight: return 3;
    case kEdgeBottom: return 5;
    case kEdgeLeft: return 7;
    }
    return 8;
}

function correspondingEdge(edge) {
    switch (edge) {
    case kEdgeTop: return kEdgeBottom;
    case kEdgeBottom: return kEdgeTop;
    case kEdgeRight: return kEdgeLeft;
    case kEdgeLeft: return kEdgeRight;
    }
    return kEdgeUndefined;
}

function localBox(state) {
    return state ? state.localBoundingBox() : null;
}

function toWorld(state, p) {
    var w = state.worldTransform.transform.times(Qt.vector4d(p.x, p.y, 0, 1));
    return Qt.vector2d(w.x, w.y);
}

function worldToViewer(viewer, p) {
    var v = viewer.camera.times(Qt.vector4d(p.x, p.y, 0, 1));
    return Qt.vector2d(v.x, v.y);
}

// Handle point n of the state's box in world coordinates, or null.
function worldPoint(state, n) {
    var box = localBox(state);
    return box ? toWorld(state, handlePoint(box, n)) : null;
}

function viewerPoint(viewer, state, n) {
    var p = worldPoint(state, n);
    return p ? worldToViewer(viewer, p) : null;
}

function edgeWorldPoint(state, edge) {
    return worldPoint(state, edgePointIndex(edge));
}

// The line from a to b as position, angle (degrees) and length.
function lineBetween(a, b) {
    var dx = b.x - a.x, dy = b.y - a.y;
    return { x: a.x, y: a.y, angle: Math.atan2(dy, dx) * 180 / Math.PI, length: Math.sqrt(dx * dx + dy * dy) };
}
