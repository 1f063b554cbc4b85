import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Scripts 2.0

// One swatch cell of the swatches grid.
Item {
    id: cell
    property var swatch: null
    property var swatchHandlePtr: null
    property string swatchName
    property bool isCurrent: false
    property bool editable: false
    readonly property bool isValid: swatch !== null && QtHelper.isColorValid(swatch.color)
    signal clicked(var mouse)
    signal doubleClicked(var mouse)
    signal hovered(var swatch)
    signal colorDropped(var droppedSwatch, string droppedName)

    function displayColor(c) {
        return HueloomHelper.linearColorToColorSpace(HueloomSettings.displayColorSpace, c);
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        color: cell.isValid ? cell.displayColor(cell.swatch.color) : "white"
        border.width: cell.isCurrent ? 2 : 0
        border.color: "white"
    }
    MouseAreaWithTooltip {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        tooltip: "<b>" + cell.swatchName + "</b>"
        tooltipFormat: Text.RichText
        statusBarText: cell.editable ? StatusBar.editableSwatchesStatusText : StatusBar.colorPickerSwatchesStatusText
        onEntered: cell.hovered(cell.swatch)
        onExited: cell.hovered(null)
        onClicked: cell.clicked(mouse)
        onDoubleClicked: cell.doubleClicked(mouse)
    }
    DropArea {
        anchors.fill: parent
        keys: ["Hueloom/Swatch"]
        enabled: cell.editable
        onDropped: {
            var dropped = drop.source && drop.source.getSwatch ? drop.source.getSwatch() : null;
            if (dropped)
                cell.colorDropped(dropped, dropped.name);
        }
    }
}
