import QtQuick 2.5
import Hueloom 2.0

Image {
    id: icon
    property bool active: true
    property string tooltip
    signal clicked

    width: Style.breadcrumbsPaletteToolsSize
    height: Style.breadcrumbsPaletteToolsSize
    fillMode: Image.PreserveAspectFit
    opacity: active ? 1.0 : 0.1
    Behavior on opacity { NumberAnimation { duration: 100 } }

    MouseAreaWithTooltip {
        anchors.fill: parent
        tooltip: icon.tooltip
        tooltipWindow: typeof mainWindow !== "undefined" && mainWindow ? mainWindow.tooltipWindow : null
        onClicked: icon.clicked()
    }
}
