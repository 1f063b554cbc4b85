import QtQuick 2.5

ItemTransformHandle {
    keepAspectRatio: false
}
