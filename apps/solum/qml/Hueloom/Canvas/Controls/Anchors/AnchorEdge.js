.pragma library
.import Hueloom 2.0 as HueloomBase
.import "AnchorVertex.js" as Vertex

// Whether an edge takes a drag started on another item's edge.
function accepts(edgeItem, edge, source) {
    if (!source || source.sourceItem === undefined || !source.sourceItem || !edgeItem)
        return false;
    if (source.sourceItem === edgeItem || source.sourceEdge === Vertex.kEdgeUndefined)
        return false;
    return source.sourceEdge === edge || Vertex.correspondingEdge(source.sourceEdge) === edge;
}

// The gap between the two edge points on the source edge's side, in world units.
function offsetBetween(sourceEdge, sourcePoint, targetPoint) {
    switch (sourceEdge) {
    case Vertex.kEdgeTop: return sourcePoint.y - targetPoint.y;
    case Vertex.kEdgeRight: return targetPoint.x - sourcePoint.x;
    case Vertex.kEdgeBottom: return targetPoint.y - sourcePoint.y;
    case Vertex.kEdgeLeft: return sourcePoint.x - targetPoint.x;
    }
    return 0;
}

function edgeName(edge) {
    switch (edge) {
    case Vertex.kEdgeTop: return qsTr("Top");
    case Vertex.kEdgeRight: return qsTr("Right");
    case Vertex.kEdgeBottom: return qsTr("Bottom");
    case Vertex.kEdgeLeft: return qsTr("Left");
    }
    return qsTr("Undefined");
}

// Creates (or replaces) the source item's anchor onto this edge. Setting up
// the new anchor records no undo steps of its own.
function createAnchor(source, targetItem, targetState, targetEdge, undoStack) {
    var from = Vertex.edgeWorldPoint(source.sourceState, source.sourceEdge);
    var to = Vertex.edgeWorldPoint(targetState, targetEdge);
    if (!from || !to)
        return null;
    var anchor = source.sourceItem.createAndAddEdgeAnchor(source.sourceEdge);
    if (!anchor)
        return null;
    // The item owns its anchors; the engine must not collect the one it was handed.
    HueloomBase.QtHelper.changeOwnershipToCpp(anchor);
    var wasBlocked = undoStack ? undoStack.blockTracking(true) : false;
    anchor.name = "[" + source.sourceItem.name + "]_[" + edgeName(source.sourceEdge) + "]";
    // The offset last: it is the current gap, so nothing moves.
    anchor.targetEdge = targetEdge;
    anchor.targetItem = targetItem;
    anchor.offset = offsetBetween(source.sourceEdge, from, to);
    if (undoStack)
        undoStack.blockTracking(wasBlocked);
    return anchor;
}
