pragma Singleton
import QtQuick 2.5

// The shared look of the QML windows.
QtObject {
    readonly property color windowColor: "#2b2b2b"
    readonly property color textColor: "#e0e0e0"
    readonly property color accentColor: Qt.rgba(69 / 255, 188 / 255, 237 / 255, 1)
}
