import QtQuick 2.5

ModeSelector {
    id: selector
    property alias displayMode: selector.mode
    mode: 0
    initialIndex: 0
    entries: [{ text: "Overflow", mode: 0 }, { text: "Crop", mode: 1 }]
}
