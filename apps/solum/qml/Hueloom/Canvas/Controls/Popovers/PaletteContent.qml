import QtQuick 2.5
import Qt.labs.settings 1.0
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Controls.ColorPicker 2.0
import Hueloom.Model 2.0
import Hueloom.Scripts 2.0

// The "Sheet Palette" popover: the swatches of the sheet's palette, the
// palette actions and the colour picker under them.
Item {
    id: content
    property var canvasView: null
    readonly property var sheet: canvasView ? canvasView.currentSheet : null
    readonly property var variation: sheet ? sheet.workingVariation : null
    readonly property var controller: canvasView ? canvasView.controller : null
    readonly property var palettesDirectory: controller && controller.project ? controller.project.palettesDirectory
                                                                              : null
    readonly property var selectedPalette: swatches.selectedHandle
    readonly property bool editable: {
        var documentResource = canvasView && canvasView.document ? canvasView.document.owningResource : null;
        return !!documentResource && !!selectedPalette
               && Operations.isResourceHandleAssetEditableForResource(documentResource, BrookholdHelper.getResourceHandle(selectedPalette));
    }
    readonly property bool pickerShown: HueloomSettings.showColorPicker || HueloomSettings.showMasterPalettes
    readonly property real minimumUpper: 80 * Style.pixelRatio
    readonly property real minimumLower: 360 * Style.pixelRatio
    readonly property alias swatches: swatches
    readonly property alias picker: picker
    property real colorPickerHeight: height / 2
    property string lastWarning: ""

    anchors.fill: parent

    Settings {
        category: "ColorPicker"
        property alias colorPickerHeight: content.colorPickerHeight
    }

    function highlight(swatch) {
        if (!variation)
            return;
        var on = HueloomSettings.highlightSwatches;
        variation.highlightedSwatchIndex = on && swatch ? PaletteOperations.getSwatchIndex(selectedPalette, swatch) : -1;
    }
    // A colour the palette has already is refused.
    function setColor(swatchHandlePtr, newColor, newName) {
        var swatch = swatchHandlePtr ? HueloomHelper.getObject(swatchHandlePtr.asset) : null;
        if (!swatch)
            return;
        var existing = QtHelper.isColorValid(newColor) ? PaletteOperations.findSwatchByColor(selectedPalette, newColor)
                                                       : null;
        if (existing && existing !== swatch) {
            var kOk = 0x00000400;
            lastWarning = qsTr("Selected palette already contains selected color - cannot add duplicate.");
            QtHelper.warningDialog(WindowController, qsTr("Color already exists"), lastWarning, kOk, kOk);
            return;
        }
        var stack = canvasView ? canvasView.undoStack : null;
        if (stack)
            stack.beginMacro(qsTr("Change Color"));
        var resource = ResourceUtils.resourceOfHandle(swatchHandlePtr);
        if (resource && newName !== "" && newName !== resource.name)
            resource.name = HueloomHelper.uniqueChildImportName(resource.parent, newName, resource.name);
        swatch.color = newColor;
        if (stack)
            stack.endMacro();
    }

    Item {
        id: upper
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: content.pickerShown ? Math.max(content.minimumUpper, content.height - lower.height) : content.height
        SwatchesSection {
            id: swatches
            objectName: "sheetSwatches"
            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: actions.top }
            canvasViewer: content.canvasView
            paletteHandle: content.palettesDirectory
            swatchesEditable: content.editable
            onClicked: picker.applyColor(mouse, null, "", swatchHandlePtr)
            onDoubleClicked: picker.revertLastClick()
            onSetColor: content.setColor(swatchHandlePtr, newColor, newName)
            onHoverSwatch: content.highlight(swatch)
        }
        PaletteActions {
            id: actions
            anchors { left: parent.left; bottom: parent.bottom }
            canvasViewer: content.canvasView
            selection: content.selectedPalette ? [content.selectedPalette] : []
        }
    }
    Item {
        id: lower
        objectName: "sheetColorPicker"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        visible: content.pickerShown
        height: visible ? Math.max(content.minimumLower, Math.min(content.colorPickerHeight,
                                                                  content.height - content.minimumUpper)) : 0
        enabled: content.editable
        ColorPicker {
            id: picker
            canvasViewer: content.canvasView
        }
    }
}
