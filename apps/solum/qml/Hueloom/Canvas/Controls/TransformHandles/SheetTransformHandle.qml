import QtQuick 2.5

// A sheet is framed only: no corners, no rotation, no dragging.
TransformHandle {
    property var currentItem: null
    property var currentItemState: null
    editMode: true
}
