.pragma library
.import Hueloom.Scripts 2.0 as Scripts

// Geometry of a transform handle in viewer pixels: a vertex v maps to the
// view as rotate((v - pivot) * |scale|, rotation) + pivot + position.

function absScale(scale) {
    return Qt.vector2d(Math.abs(scale.x), Math.abs(scale.y));
}

function rawVertex(size, pivot, num) {
    switch (num) {
    case 0: return Qt.vector2d(0, 0);
    case 1: return Qt.vector2d(size.x, 0);
    case 2: return Qt.vector2d(0, size.y);
    case 3: return Qt.vector2d(size.x, size.y);
    }
    return Qt.vector2d(pivot.x, pivot.y);
}

function toView(point, rotation, position, scale, pivot) {
    return Scripts.Transforms.transformVector(point, rotation, position, absScale(scale), pivot);
}

function fromView(point, rotation, position, scale, pivot) {
    return Scripts.Transforms.inverseTransformVector(point, rotation, position, absScale(scale), pivot);
}

// The handle angle for a pointer seen from the rotation centre; without
// `free` it snaps down to whole steps (14.9 gives 0, -0.1 gives -step).
function rotationAngle(centre, pointer, step, free) {
    var angle = Scripts.Transforms.toDegrees(Math.atan2(pointer.y - centre.y, pointer.x - centre.x)) + 90;
    if (!free)
        angle = Math.floor(angle / step) * step;
    return angle;
}

// Corner drags without free mode stay on the diagonal through the opposite
// corner, so the frame keeps its aspect.
function projectOnDiagonal(proposal, opposite, num, aspect, rotation) {
    var direction = Scripts.Transforms.rotateVector(
        Qt.vector2d(aspect, (num === 0 || num === 3) ? 1 : -1), rotation).normalized();
    var offset = proposal.minus(opposite);
    return opposite.plus(direction.times(offset.dotProduct(direction)));
}

function isFreeCornerDrag(shiftHeld, keepAspectRatio) {
    return (shiftHeld && keepAspectRatio) || (!shiftHeld && !keepAspectRatio);
}

// The frame a corner drag in resize mode gives: h is the handle's local
// place; the frame never becomes smaller than one unit.
function resizeFromCorner(num, h, size) {
    switch (num) {
    case 0:
        h = Qt.vector2d(Math.min(h.x, size.x - 1), Math.min(h.y, size.y - 1));
        return { size: Qt.vector2d(size.x - h.x, size.y - h.y), local: h };
    case 1:
        h = Qt.vector2d(Math.max(h.x, 1), Math.min(h.y, size.y - 1));
        return { size: Qt.vector2d(h.x, size.y - h.y), local: h };
    case 2:
        h = Qt.vector2d(Math.min(h.x, size.x - 1), Math.max(h.y, 1));
        return { size: Qt.vector2d(size.x - h.x, h.y), local: h };
    }
    h = Qt.vector2d(Math.max(h.x, 1), Math.max(h.y, 1));
    return { size: h, local: h };
}

// The part of `displacement` along the edge from a to b.
function alongEdge(displacement, a, b) {
    var edge = b.minus(a);
    var length = edge.length();
    if (length === 0)
        return Qt.vector2d(0, 0);
    var unit = edge.times(1 / length);
    return unit.times(displacement.dotProduct(unit));
}

function scaleFactor(current, previous) {
    if (Math.abs(previous) < 1e-9)
        return 1;
    return Math.abs(current / previous);
}
