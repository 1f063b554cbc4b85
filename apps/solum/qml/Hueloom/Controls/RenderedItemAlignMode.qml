import QtQuick 2.5

Column {
    id: root
    property int fillMode: -1
    property int alignMode: -1
    property int alignHorizontalMode: 0
    property int alignVerticalMode: 0
    readonly property int alignHMask: 7
    readonly property int alignVMask: 224
    readonly property var horizontalEntries: [{ text: "Left", mode: 1 }, { text: "Centre", mode: 4 },
                                              { text: "Right", mode: 2 }]
    readonly property var verticalEntries: [{ text: "Top", mode: 32 }, { text: "Centre", mode: 128 },
                                            { text: "Bottom", mode: 64 }]

    function setHorizontalAlignMode(index) {
        horizontalCombo.currentIndex = index;
    }
    function setVerticalAlignMode(index) {
        verticalCombo.currentIndex = index;
    }
    function updateIndex(comboBox) {
        var entries = comboBox === horizontalCombo ? horizontalEntries : verticalEntries;
        for (var i = 0; i < entries.length; ++i) {
            if (entries[i].mode & alignMode) {
                comboBox.currentIndex = i;
                return;
            }
        }
        comboBox.currentIndex = 0;
    }
    onAlignModeChanged: {
        if (alignMode >= 0) {
            updateIndex(horizontalCombo);
            updateIndex(verticalCombo);
        }
    }

    ComboBoxStyled {
        id: horizontalCombo
        width: root.width
        // Fit Height, Fit All, Fit None
        visible: root.fillMode === 2 || root.fillMode === 1 || root.fillMode === 4
        model: root.horizontalEntries.map(function (e) { return e.text; })
        onActivated: {
            root.alignHorizontalMode = index;
            var mode = root.horizontalEntries[index].mode | (root.alignMode & root.alignVMask);
            if (mode !== root.alignMode)
                root.alignMode = mode;
        }
    }
    ComboBoxStyled {
        id: verticalCombo
        width: root.width
        // Fit Width, Fit All, Fit None
        visible: root.fillMode === 3 || root.fillMode === 1 || root.fillMode === 4
        model: root.verticalEntries.map(function (e) { return e.text; })
        onActivated: {
            root.alignVerticalMode = index;
            var mode = root.verticalEntries[index].mode | (root.alignMode & root.alignHMask);
            if (mode !== root.alignMode)
                root.alignMode = mode;
        }
    }
}
