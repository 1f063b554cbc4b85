import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQml.Models 2.2
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Model 2.0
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
    property var palettesModel: null

    function controller() {
        return menu.canvasViewer ? menu.canvasViewer.controller : null;
    }
    // The project's palettes, read afresh each time the menu opens.
    function preparePalettes() {
        var project = controller() ? controller().project : null;
        var folder = project ? BrookholdHelper.getResourceHandlePtr(project.palettesDirectory) : null;
        var model = null;
        if (folder && folder.isValid() && HueloomHelper.getObject(folder.resource)) {
            var filter = BrookholdHelper.createResourceFilterArgsPtr([ResourceTypes.Palette], false);
            model = BrookholdHelper.createResourceListModel(folder, filter, true, false);
        }
        var old = palettesModel;
        palettesModel = model;
        if (old)
            old.destroy();
    }
    function colorAndName() {
        var fromHandle = menu.swatchHandlePtr ? PaletteOperations.getSwatchColorAndName(menu.swatchHandlePtr) : null;
        return fromHandle ? fromHandle : { "color": menu.swatchColor, "name": menu.swatchName };
    }
    function isEditable(handle) {
        var document = menu.canvasViewer ? menu.canvasViewer.document : null;
        return !!document && !!handle
               && Operations.isResourceHandleAssetEditableForResource(document.owningResource,
                                                                       handle);
    }

    readonly property bool showColorPicker: HueloomSettings.showColorPicker

    // The journeys read what the menu holds from the log.
    property bool listed: false
    function listForJourneys() {
        var controller = menu.canvasViewer ? menu.canvasViewer.windowController : null;
        if (listed || !controller || !controller.logsMenusAndFocus)
            return;
        listed = true;
        Qt.createComponent("qrc:/QML/Hueloom/Canvas/Menus/MenuListing.qml").createObject(menu, { "menus": [menu] });
    }
    onCanvasViewerChanged: listForJourneys()
    Component.onCompleted: listForJourneys()

    MenuItem {
        objectName: "showInColorPicker"
        text: qsTr("Show in Color Picker")
        visible: menu.showColorPicker && menu.swatchHandlePtr !== null
        onTriggered: {
            var swatch = menu.swatchHandlePtr ? HueloomHelper.getObject(menu.swatchHandlePtr.asset) : null;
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
    Menu {
        id: addMenu
        objectName: "addSwatchMenu"
        title: qsTr("Add Swatch to...")
        visible: menu.palettesModel !== null
        MenuItem {
            objectName: "addToAllPalettes"
            text: qsTr("All palettes")
            onTriggered: {
                var swatch = menu.colorAndName();
                PaletteOperations.addSwatchToEditablePalettes(menu.controller(), swatch.color, swatch.name);
            }
        }
        MenuSeparator { }
        Instantiator {
            model: menu.palettesModel
            MenuItem {
                readonly property var handle: menu.palettesModel ? menu.palettesModel.handleFromIndex(index) : null
                objectName: "addToPalette"
                text: model.shortTargetName
                visible: menu.isEditable(handle)
                onTriggered: {
                    var swatch = menu.colorAndName();
                    PaletteOperations.addSwatchToPalette(menu.controller(), handle, swatch.color, swatch.name);
                }
            }
            onObjectAdded: addMenu.insertItem(index + 2, object)
            onObjectRemoved: addMenu.removeItem(object)
        }
    }
}
