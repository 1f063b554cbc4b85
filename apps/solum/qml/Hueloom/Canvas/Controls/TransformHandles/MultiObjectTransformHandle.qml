import QtQuick 2.5

TransformHandle {
    locked: false
}
