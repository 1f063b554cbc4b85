import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom.Canvas.Scripts 2.0

// The menu of a selection of several items.
Menu {
    id: menu
    property var selectedItems: []
    property var canvasViewer: null
    readonly property int count: selectedItems ? selectedItems.length : 0

    MenuItem {
        objectName: "group"
        text: qsTr("Group")
        enabled: menu.count > 1
        onTriggered: Insert.groupItems(menu.canvasViewer, menu.selectedItems)
    }
    MenuSeparator { }
    MenuItem {
        objectName: "duplicate"
        text: qsTr("Duplicate")
        enabled: false
    }
    MenuSeparator { }
    MenuItem {
        objectName: "alignHorizontal"
        text: qsTr("Align &Horizonal")
        enabled: menu.count > 1
        onTriggered: AlignDistribute.align(menu.selectedItems, "y", qsTr("Align Horizontal"))
    }
    MenuItem {
        objectName: "alignVertical"
        text: qsTr("Align &Vertical")
        enabled: menu.count > 1
        onTriggered: AlignDistribute.align(menu.selectedItems, "x", qsTr("Align Vertical"))
    }
    MenuSeparator { }
    MenuItem {
        objectName: "distributeHorizontal"
        text: qsTr("Distribute Hori&zontal")
        enabled: menu.count > 1
        onTriggered: AlignDistribute.distribute(menu.selectedItems, "x", "width", qsTr("Distribute Horizontal"))
    }
    MenuItem {
        objectName: "distributeVertical"
        text: qsTr("Distribute Ver&tical")
        enabled: menu.count > 1
        onTriggered: AlignDistribute.distribute(menu.selectedItems, "y", "height", qsTr("Distribute Vertical"))
    }
    MenuSeparator { }
    MenuItem {
        objectName: "toRow"
        text: qsTr("To &Row")
        enabled: menu.count > 1
        onTriggered: AlignDistribute.toRow(menu.selectedItems)
    }
    MenuItem {
        objectName: "toColumn"
        text: qsTr("To &Column")
        enabled: menu.count > 1
        onTriggered: AlignDistribute.toColumn(menu.selectedItems)
    }
    MenuItem {
        objectName: "toContactSheet"
        text: qsTr("&Layout To Contact Sheet")
        enabled: menu.count > 1
        onTriggered: AlignDistribute.toContactSheet(menu.selectedItems)
    }
    MenuSeparator { }
    MenuItem {
        objectName: "copyMaterials"
        text: qsTr("Copy Colors And Textures")
        enabled: menu.count > 1
        onTriggered: menu.canvasViewer.copyDciPartsMaterials()
    }
    MenuItem {
        objectName: "pasteMaterials"
        text: qsTr("Paste Colors And Textures")
        enabled: menu.count > 1 && !!menu.canvasViewer && !!menu.canvasViewer.copiedMaterialsPerPart
                 && menu.canvasViewer.copiedMaterialsPerPart.length > 0
        onTriggered: menu.canvasViewer.pasteDciPartsMaterials()
    }
}
