import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom.Canvas 2.0

ItemContextMenu {
    id: menu
    removeSwatchesText: qsTr("Remove Tint")
    removeSwatchesPoint: 0

    MenuSeparator { visible: !menu.editMode }
    MenuItem {
        objectName: "exportToSvg"
        text: qsTr("Export to SVG...")
        visible: !menu.editMode
        // Only vector artwork with parts can be written as SVG.
        enabled: !menu.editMode && !!menu.itemState && menu.itemState.isMultipart === true
        onTriggered: CanvasExporter.exportImageToSvg(menu.itemState)
    }
}
