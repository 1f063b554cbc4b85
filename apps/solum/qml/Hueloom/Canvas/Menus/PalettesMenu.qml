import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom.Scripts 2.0
import "CanvasMenu.js" as CanvasMenuJs

BaseMenu {
    id: menu
    title: qsTr("&Palettes")
    visible: canvasMode
    readonly property var controller: viewer.controller
    readonly property var palettesDirectory: controller && controller.project ? controller.project.palettesDirectory
                                                                              : null
    readonly property var workingVariation: viewer.currentSheet ? viewer.currentSheet.workingVariation : null

    MenuItem {
        objectName: "addEmptyPalette"
        text: qsTr("Add Empty Palette")
        enabled: menu.isDocumentOpened
        onTriggered: PaletteOperations.addPalette(menu.controller, menu.palettesDirectory, menu.viewer.currentSheet)
    }
    MenuItem {
        objectName: "linkExternalPalette"
        text: qsTr("Link External Palette")
        enabled: menu.isDocumentOpened
        onTriggered: menu.defer(function () {
            PaletteOperations.linkPalette(WindowController, menu.controller, menu.palettesDirectory);
        })
    }
    MenuItem {
        objectName: "importExternalPalette"
        text: qsTr("Import External Palette")
        enabled: menu.isDocumentOpened
        onTriggered: menu.defer(function () {
            PaletteOperations.importPalette(WindowController, menu.controller, menu.palettesDirectory);
        })
    }
    MenuItem {
        objectName: "duplicateSelectedPalette"
        text: qsTr("Duplicate Selected Palette")
        enabled: menu.isSheetOpened
        onTriggered: PaletteOperations.duplicatePalette(menu.controller, ResourceUtils.handlePtr(
            menu.workingVariation.selectedPalette), menu.viewer.currentSheet)
    }
    MenuItem {
        objectName: "removeSelectedPalette"
        text: qsTr("Remove Selected Palette")
        enabled: menu.isSheetOpened
        onTriggered: PaletteOperations.removePalette(menu.controller, ResourceUtils.handlePtr(
            menu.workingVariation.selectedPalette))
    }
    MenuSeparator { }
    MenuItem {
        objectName: "previousPalette"
        text: qsTr("Previous Palette")
        shortcut: "Ctrl+["
        enabled: menu.isSheetOpened
        onTriggered: CanvasMenuJs.selectNextPalette(-1)
    }
    MenuItem {
        objectName: "nextPalette"
        text: qsTr("Next Palette")
        shortcut: "Ctrl+]"
        enabled: menu.isSheetOpened
        onTriggered: CanvasMenuJs.selectNextPalette(1)
    }
}
