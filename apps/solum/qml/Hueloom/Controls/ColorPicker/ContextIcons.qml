import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0

// The picker's tab bar: sliders, swatches, search and the pipette.
Row {
    id: bar
    property var picker: null
    spacing: Style.genericMarginsAndSpacing
    height: Style.colorPickerButtonHeight

    Repeater {
        model: [[1, qsTr("Sliders")], [2, qsTr("Swatches")], [3, qsTr("Search")]]
        LabelWithHoverBar {
            objectName: "tab_" + modelData[0]
            visible: modelData[0] !== 2 || (typeof HueloomSettings === "undefined" || HueloomSettings.showMasterPalettes)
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
