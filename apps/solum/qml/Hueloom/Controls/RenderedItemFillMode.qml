import QtQuick 2.5

ModeSelector {
    id: selector
    property alias fillMode: selector.mode
    mode: 1
    initialIndex: 3
    entries: [{ text: "Fit All", mode: 1 }, { text: "Fit Height", mode: 2 }, { text: "Fit Width", mode: 3 }, { text: "Fit None", mode: 4 }, { text: "Distort", mode: 0 }]
}
