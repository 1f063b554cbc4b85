import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom.Canvas 2.0

ItemContextMenu {
    id: menu
    removeSwatchesText: qsTr("Remove Tint")
    removeSwatchesPoint: 0

    MenuSeparator { visible: !menu.editMode }
    MenuItem {
        objectName: "copyMaterials"
        text: qsTr("Copy Colors And Textures")
        visible: !menu.editMode
        enabled: !menu.editMode
        onTriggered: menu.canvasViewer.copyDciPartsMaterials()
    }
    MenuItem {
        objectName: "pasteMaterials"
        text: qsTr("Paste Colors And Textures")
        visible: !menu.editMode
        enabled: !menu.editMode
        onTriggered: menu.canvasViewer.pasteDciPartsMaterials()
    }
    MenuSeparator { visible: !menu.editMode }
    MenuItem {
        objectName: "exportVariationsTo3D"
        text: qsTr("Export Variations for 3D...")
        visible: !menu.editMode
        enabled: !menu.editMode && !!menu.canvasViewer && !!menu.canvasViewer.currentSheet
                 && menu.canvasViewer.currentSheet.variationsObj.length > 0
        onTriggered: CanvasExporter.exportStoredVariationsTo3D(menu.item)
    }
}
