import QtQuick 2.5

ModeSelector {
    id: selector
    property alias blendMode: selector.mode
    mode: 0
    initialIndex: 0
    entries: [{ text: "Normal", mode: 0 }, { text: "Multiplied", mode: 1 }]
}
