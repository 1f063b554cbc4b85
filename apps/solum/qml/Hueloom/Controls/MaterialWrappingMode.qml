import QtQuick 2.5

ModeSelector {
    id: selector
    property alias wrappingMode: selector.mode
    mode: 0
    initialIndex: 0
    entries: [{ text: qsTr("None"), mode: 0 }, { text: "Repeat", mode: 1 }, { text: "Mirrored Repeat", mode: 2 }]
}
