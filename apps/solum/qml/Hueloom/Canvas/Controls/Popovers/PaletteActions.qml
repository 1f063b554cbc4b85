import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Scripts 2.0

// Adding, linking, importing, exporting and duplicating palettes of the
// project's palettes folder.
Row {
    id: actions
    property var canvasViewer: null
    // Handles of the palettes the actions act on.
    property var selection: []
    // The sheet new palettes are activated for.
    property var sheet: canvasViewer ? canvasViewer.currentSheet : null
    property bool addEnabled: true
    readonly property var controller: canvasViewer ? canvasViewer.controller : null
    readonly property var palettesDirectory: controller && controller.project ? controller.project.palettesDirectory
                                                                              : null
    property string lastMessage: ""

    height: Style.propertyRowHeight
    spacing: Style.smallerMarginsAndSpacing

    // Each selected palette is saved under its own identifier in the
    // chosen folder; the first failure ends the export.
    function exportPalettes() {
        var folder = QtHelper.directoryDialog(WindowController, qsTr("Choose target directory..."));
        if (!folder)
            return;
        var error = "";
        for (var i = 0; i < selection.length && error === ""; ++i) {
            var resource = ResourceUtils.resourceOfHandle(selection[i]);
            if (!resource)
                continue;
            error = resource.saveAs(folder + "/" + resource.stringIdentifier, true, 0);
        }
        var kOk = 0x00000400;
        if (error !== "") {
            console.log("Error exporting palettes: " + error);
            lastMessage = error;
            QtHelper.criticalDialog(WindowController, qsTr("Error exporting palettes"), error, kOk, kOk);
        } else {
            lastMessage = qsTr("Palettes have been successfully exported!");
            QtHelper.informationDialog(WindowController, qsTr("Palettes export finished"), lastMessage, kOk, kOk);
        }
    }

    PropertyButton {
        objectName: "addEmptyPalette"
        text: "+"
        tooltip: qsTr("Add Empty Palette")
        enabled: actions.addEnabled && !!actions.palettesDirectory
        onClicked: PaletteOperations.addPalette(actions.controller, actions.palettesDirectory, actions.sheet)
    }
    PropertyButton {
        objectName: "linkExternalPalette"
        text: "\u26ad"
        tooltip: qsTr("Link External Palette")
        enabled: actions.addEnabled && !!actions.palettesDirectory
        onClicked: PaletteOperations.linkPalette(WindowController, actions.controller, actions.palettesDirectory)
    }
    PropertyButton {
        objectName: "importExternalPalette"
        text: "\u2913"
        tooltip: qsTr("Import External Palette")
        enabled: actions.addEnabled && !!actions.palettesDirectory
        onClicked: PaletteOperations.importPalette(WindowController, actions.controller, actions.palettesDirectory)
    }
    PropertyButton {
        objectName: "exportPalettes"
        text: "\u2912"
        tooltip: qsTr("Export Seleted Palettes")
        enabled: actions.selection.length > 0
        onClicked: actions.exportPalettes()
    }
    PropertyButton {
        objectName: "duplicatePalette"
        // A glyph the shipped fonts draw (two stacked squares).
        text: "\u2750"
        tooltip: qsTr("Duplicate Selected Palette")
        enabled: actions.selection.length === 1
        onClicked: PaletteOperations.duplicatePalette(actions.controller, ResourceUtils.handlePtr(actions.selection[0]),
                                                      actions.sheet)
    }
}
