import QtQuick 2.5

// The frame of one model item.
TransformHandle {
    property var currentItem: null
    property var currentItemState: null
}
