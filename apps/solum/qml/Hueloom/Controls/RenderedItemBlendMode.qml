import QtQuick 2.5

ModeSelector {
    id: selector
    property alias blendMode: selector.mode
    mode: 0
    width: parent ? parent.width : implicitWidth
    initialIndex: 0
    entries: [{ text: "Normal", mode: 1 }, { text: "Multiply", mode: 2 }, { text: "Add", mode: 3 }]
}
