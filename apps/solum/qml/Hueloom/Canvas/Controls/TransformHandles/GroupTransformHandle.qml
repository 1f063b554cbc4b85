import QtQuick 2.5

// Corners scale a group instead of resizing it.
ItemTransformHandle {
    editable: false
    sizeHandlesMode: 0
}
