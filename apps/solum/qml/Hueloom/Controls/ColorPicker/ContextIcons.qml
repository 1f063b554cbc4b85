import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0

// The picker's tab bar: sliders, swatches, search and the pipette.
Row {
    id: bar
    property var picker: null
    // The tabs close up in a narrow picker so the last one keeps whole.
    readonly property var __shown: {
        var width = 0;
        var count = 0;
        for (var i = 0; i < children.length; ++i) {
            if (children[i].visible && children[i].width > 0) {
                width += children[i].width;
                ++count;
            }
        }
        return { "width": width, "count": count };
    }
    spacing: __shown.count < 2 ? Style.genericMarginsAndSpacing
                               : Math.max(2, Math.min(Style.genericMarginsAndSpacing,
                                                      Math.floor((width - __shown.width) / (__shown.count - 1))))
    height: Style.colorPickerButtonHeight

    Repeater {
        model: [[1, qsTr("Sliders")], [2, qsTr("Swatches")], [3, qsTr("Search")]]
        LabelWithHoverBar {
            objectName: "tab_" + modelData[0]
            visible: modelData[0] !== 2 || HueloomSettings.showMasterPalettes
            text: modelData[1]
            active: bar.picker && bar.picker.activeTab === modelData[0]
            anchors.verticalCenter: parent.verticalCenter
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    bar.picker.searchText = "";
                    bar.picker.activeTab = modelData[0];
                }
            }
        }
    }
    LabelWithHoverBar {
        objectName: "tab_4"
        text: qsTr("Pick")
        anchors.verticalCenter: parent.verticalCenter
        MouseArea {
            anchors.fill: parent
            onPressed: bar.picker.startPipette(this)
        }
    }
}
