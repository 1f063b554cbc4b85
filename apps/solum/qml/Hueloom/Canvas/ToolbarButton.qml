import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0

// One tool of the bottom toolbar: a drawn icon, its selected variant while
// its mode is active.
Item {
    id: button
    property string iconName
    property string glyph
    property bool selected: false
    property string tooltip
    signal clicked(var mouse)
    signal pressed(var mouse)
    signal released(var mouse)

    width: Style.toolbarButtonSize
    height: Style.toolbarButtonSize

    Text {
        objectName: "toolbarIcon"
        readonly property string iconSource: button.iconName + (button.selected ? "_selected" : "") + ".png"
        anchors.fill: parent
        anchors.margins: Style.toolbarButtonIconMargin
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.Fit
        font.pixelSize: 64
        font.bold: button.selected
        text: button.glyph
        color: button.selected ? "white" : "#555555"
    }
    MouseAreaWithTooltip {
        anchors.fill: parent
        tooltip: button.tooltip
        tooltipWindow: mainWindow.tooltipWindow
        onPressed: {
            popoverManager.hideUnpinned();
            button.pressed(mouse);
        }
        onReleased: button.released(mouse)
        onClicked: button.clicked(mouse)
    }
}
