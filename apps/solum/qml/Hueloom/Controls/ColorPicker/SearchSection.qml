import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Scripts 2.0

// The colour typed into the search bar, as a field that can be clicked.
Item {
    id: section
    property string searchText
    readonly property string colorText: searchText === "" ? "" : (ColorUtils.returnColorString(searchText) || "")
    readonly property var resolved: searchText === "" ? null : ColorUtils.returnHexColorFromSearchString(searchText)
    readonly property bool valid: searchText !== "" && ColorUtils.isValidColorValue(searchText)
    signal clicked(var mouse, color color, string name)
    signal doubleClicked(var mouse, color color, string name)

    function linearColor(c) {
        return HueloomHelper.linearColorFromColorSpace(HueloomSettings.displayColorSpace, c);
    }
    function addSwatchFromSearchString() {
        if (valid)
            doubleClicked(null, linearColor(field.color), "New Swatch");
    }

    Rectangle {
        id: field
        objectName: "searchField"
        anchors.fill: parent
        anchors.margins: Style.genericMarginsAndSpacing
        color: section.resolved ? section.resolved : "white"
        radius: Style.colorSelectorRadius
        border.width: Style.colorSelectorBorderWidth
        border.color: Style.colorSelectorBorderColor
        Column {
            anchors.centerIn: parent
            Text {
                objectName: "searchCentreText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: section.searchText === "" ? qsTr("Feed Me Color")
                                                : section.colorText !== "" ? section.colorText : section.searchText
                font.pixelSize: Style.hexFontPixelSize
                font.bold: Style.hexFontBold
            }
            Text {
                objectName: "searchErrorText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: section.searchText === "" ? "" : (ColorUtils.returnErrorText(section.searchText) || "")
                font.pixelSize: Style.hexMessageFontPixelSize
                opacity: Style.hexMessageTextOpacity
            }
        }
        MouseAreaWithTooltip {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            statusBarText: StatusBar.colorPickerSearchStatusText
            onClicked: if (section.valid) section.clicked(mouse, section.linearColor(field.color), "New Swatch")
            onDoubleClicked: if (section.valid) section.doubleClicked(mouse, section.linearColor(field.color), "New Swatch")
        }
    }
}
