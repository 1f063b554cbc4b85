.pragma library

function toDegrees(angle) {
    return angle * 180 / Math.PI;
}

function toRadians(angle) {
    return angle * Math.PI / 180;
}

function toVertex4d(p) {
    return Qt.vector4d(p.x, p.y, 0, 1);
}

function rotateVector(v, angle) {
    var theta = toRadians(angle);
    var c = Math.cos(theta);
    var s = Math.sin(theta);
    return Qt.vector2d(v.x * c - v.y * s, v.x * s + v.y * c);
}

function inverseScale(scale) {
    return Qt.vector2d(1 / scale.x, 1 / scale.y);
}

function transformVector(v, rotation, position, scale, pivot) {
    var local = Qt.vector2d((v.x - pivot.x) * scale.x, (v.y - pivot.y) * scale.y);
    var rotated = rotateVector(local, rotation);
    return Qt.vector2d(rotated.x + pivot.x + position.x, rotated.y + pivot.y + position.y);
}

function inverseTransformVector(v, rotation, position, scale, pivot) {
    var local = Qt.vector2d(v.x - position.x - pivot.x, v.y - position.y - pivot.y);
    var rotated = rotateVector(local, -rotation);
    var inverse = inverseScale(scale);
    return Qt.vector2d(rotated.x * inverse.x + pivot.x, rotated.y * inverse.y + pivot.y);
}

function calculateRotation(a, b) {
    return (360 + toDegrees(Math.atan2(b.y - a.y, b.x - a.x))) % 360;
}

function calculateDistance(a, b) {
    var dx = b.x - a.x;
    var dy = b.y - a.y;
    return Math.sqrt(dx * dx + dy * dy);
}
