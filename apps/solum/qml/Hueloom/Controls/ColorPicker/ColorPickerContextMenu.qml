import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Scripts 2.0

// Right-click menu of a colour or a swatch.
Menu {
    id: menu
    property var colorPickerItem: null
    property var canvasViewer: null
    property bool isWorkingPalette: true
    property bool isPaletteEditable: false
    property var swatchHandlePtr: null
    property color swatchColor
    property string swatchName
    signal clearSwatch(var swatchHandlePtr)

    readonly property bool showColorPicker: typeof HueloomSettings === "undefined" || HueloomSettings.showColorPicker

    MenuItem {
        text: qsTr("Show in Color Picker")
        visible: menu.showColorPicker && menu.swatchHandlePtr !== null
        onTriggered: {
            var swatch = menu.swatchHandlePtr ? menu.swatchHandlePtr.asset : null;
            if (menu.colorPickerItem && swatch) {
                if (menu.colorPickerItem.activeTab === menu.colorPickerItem.kSwatchesTab)
                    menu.colorPickerItem.activeTab = menu.colorPickerItem.kSlidersTab;
                menu.colorPickerItem.setCurrentSwatch(swatch);
            }
        }
    }
    MenuItem {
        text: qsTr("Clear")
        visible: menu.isWorkingPalette
        enabled: menu.isPaletteEditable
        onTriggered: menu.clearSwatch(menu.swatchHandlePtr)
    }
    MenuItem {
        text: qsTr("Remove")
        visible: menu.isWorkingPalette
        enabled: menu.isPaletteEditable
        onTriggered: {
            var resource = menu.swatchHandlePtr ? HueloomHelper.getObject(menu.swatchHandlePtr.resource) : null;
            if (resource)
                resource.removeFromParent();
            if (menu.canvasViewer && menu.canvasViewer.currentSheet)
                menu.canvasViewer.currentSheet.workingVariation.highlightedSwatchIndex = -1;
        }
    }
}
