import QtQuick 2.5
import QtQuick.Dialogs 1.2
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Scripts 2.0

// The canvas window's colour picker: sliders, swatches and search, applying
// the chosen colour to the current item as a swatch.
Item {
    id: picker
    objectName: "colorPicker"
    property var canvasViewer: null
    property var paletteHandle: HueloomSettings.masterPaletteHandle
    property var rootColorPicker: null
    property var floatingPickers: []
    property var floatingComponent: null
    readonly property int kSlidersTab: 1
    readonly property int kSwatchesTab: 2
    readonly property int kSearchTab: 3
    readonly property int kPickTab: 4
    readonly property bool showColorPicker: HueloomSettings.showColorPicker
    readonly property bool showMasterPalettes: HueloomSettings.showMasterPalettes
    property int activeTab: showColorPicker ? kSlidersTab : kSwatchesTab
    property alias searchText: searchField.text
    property var remembered: null
    property var pipette: null
    readonly property var slidersSection: slidersLoader.item
    readonly property var swatchesSection: swatchesLoader.item

    anchors.fill: parent

    function resetTab() {
        activeTab = showColorPicker ? kSlidersTab : kSwatchesTab;
    }
    onShowColorPickerChanged: resetTab()
    onShowMasterPalettesChanged: resetTab()
    onActiveTabChanged: if (activeTab !== kSlidersTab) searchField.forceActiveFocus()

    function displayColor(c) {
        return HueloomHelper.linearColorToColorSpace(HueloomSettings.displayColorSpace, c);
    }
    function currentTransformHandle() {
        var viewer = picker.canvasViewer;
        if (!viewer || !viewer.itemsManager || !viewer.itemsManager.transformHandleManager)
            return null;
        return viewer.itemsManager.transformHandleManager.currentTransformHandle || null;
    }
    function mainPicker() {
        return rootColorPicker ? rootColorPicker : picker;
    }
    function setCurrentSwatch(swatch) {
        if (!swatch)
            return;
        if (slidersSection)
            slidersSection.setCurrentColor(swatch.color);
        if (activeTab === kSearchTab)
            searchText = String(displayColor(swatch.color));
    }
    // A click on a colour or a swatch: a new swatch from a colour, the swatch
    // itself otherwise, applied to the current item.
    function applyColor(mouse, colorValue, name, swatchHandlePtr) {
        if (mouse && mouse.button === Qt.RightButton) {
            contextMenu.swatchHandlePtr = swatchHandlePtr || null;
            contextMenu.swatchColor = colorValue || "white";
            contextMenu.swatchName = name || "";
            contextMenu.preparePalettes();
            contextMenu.popup();
            return null;
        }
        var swatch = null;
        if (swatchHandlePtr) {
            swatch = HueloomHelper.getObject(swatchHandlePtr.asset);
            mainPicker().setCurrentSwatch(swatch);
        } else {
            swatch = HueloomHelper.createSwatch(colorValue);
            swatch.name = name;
        }
        var handle = currentTransformHandle();
        if (handle && swatch) {
            var reason = reasonColorCannotGo(swatch);
            if (reason) {
                cannotApplyDialog.text = reason;
                cannotApplyDialog.open();
                return swatch;
            }
            remembered = picker.canvasViewer.undoStack ? picker.canvasViewer.undoStack.getLastCommand() : null;
            handle.applySwatchExternal(swatch, QtHelper.isShiftKeyDown());
        }
        return swatch;
    }
    // A picked colour becomes a swatch of the sheet's palette before it is
    // assigned; a sheet without a palette cannot take one.
    function reasonColorCannotGo(swatch) {
        if (swatch.index >= 0)
            return "";
        var sheet = picker.canvasViewer ? picker.canvasViewer.currentSheet : null;
        var variation = sheet ? sheet.workingVariation : null;
        if (variation && BrookholdHelper.isResourceHandleValid(variation.selectedPalette))
            return "";
        return qsTr("The colour was not applied: the sheet has no palette to keep it in. "
                    + "Add or choose a palette in the Palettes menu, then pick the colour again.");
    }
    // The second click of a double click undoes the first one's application.
    function revertLastClick() {
        if (picker.canvasViewer && picker.canvasViewer.undoStack && remembered !== null)
            picker.canvasViewer.undoStack.revertToCommand(remembered);
        remembered = null;
    }
    // A double click adds the colour to the sheet's palette instead of
    // applying it. Without a mouse (Return in the search) there was no first
    // click, so nothing is reverted.
    function addToSelectedPalette(mouse, colorValue, name, swatchHandlePtr) {
        if (mouse)
            revertLastClick();
        if (swatchHandlePtr) {
            var colorAndName = PaletteOperations.getSwatchColorAndName(swatchHandlePtr);
            if (!colorAndName)
                return null;
            colorValue = colorAndName.color;
            name = colorAndName.name;
        }
        return PaletteOperations.addSwatchToSelectedPalette(picker.canvasViewer, colorValue, name, true);
    }
    function startPipette(area) {
        QtHelper.ungrabMouse(area);
        searchText = "";
        activeTab = kSearchTab;
        if (!pipette) {
            pipette = QtHelper.createColorPipette();
            if (pipette) {
                pipette.colorChanged.connect(function () { picker.searchText = String(pipette.color); });
                pipette.aboutToBeDestroyed.connect(function () { picker.pipette = null; });
            }
        }
    }

    function state() {
        var hsv = slidersSection ? slidersSection.hsv : { h: 0, s: 0, v: 0 };
        return {
            "activeTab": activeTab,
            "searchFor": searchText,
            "colorWheelMode": slidersSection ? slidersSection.mode : "hsv",
            "colorWheelColor": { "h": hsv.h, "s": hsv.s, "v": hsv.v },
            "selectedPalette": swatchesSection ? swatchesSection.selectedPaletteId : "",
            "gridMode": swatchesSection ? swatchesSection.gridMode : false
        };
    }
    function applyState(s) {
        if (!s)
            return;
        if (s.activeTab !== undefined)
            activeTab = s.activeTab;
        if (s.searchFor !== undefined)
            searchText = s.searchFor;
        if (swatchesSection) {
            if (s.gridMode !== undefined)
                swatchesSection.gridMode = s.gridMode;
            if (s.selectedPalette)
                swatchesSection.selectedPaletteId = s.selectedPalette;
            swatchesSection.followPalettes();
        }
        if (slidersSection) {
            if (s.colorWheelMode)
                slidersSection.mode = s.colorWheelMode;
            if (s.colorWheelColor)
                slidersSection.hsv = { h: s.colorWheelColor.h, s: s.colorWheelColor.s, v: s.colorWheelColor.v };
            slidersSection.updateUI();
        }
    }
    function saveSettings() {
        QtHelper.removeSetting("Canvas/Popovers/colorPicker");
        var map = { "colorPicker/root": JSON.stringify(state()) };
        for (var i = 0; i < floatingPickers.length; ++i)
            map["colorPicker/" + i] = JSON.stringify(floatingPickers[i].pickerState());
        QtHelper.saveSettings(map, "Canvas/Popovers");
    }
    function loadSettings() {
        var root = QtHelper.getSetting("Canvas/Popovers/colorPicker/root");
        if (root) {
            try {
                applyState(JSON.parse(root));
            } catch (error) {
                console.log("Error parsing colorPicker settings: " + error + " " + root);
            }
        }
        for (var i = 0;; ++i) {
            var text = QtHelper.getSetting("Canvas/Popovers/colorPicker/" + i);
            if (!text)
                break;
            try {
                spawnFloatingColorPicker(JSON.parse(text));
            } catch (error) {
                console.log("Error parsing colorPicker " + i + " settings: " + error + " " + text);
            }
        }
    }
    function spawnFloatingColorPicker(s) {
        if (rootColorPicker)
            return rootColorPicker.spawnFloatingColorPicker(s);
        var viewer = picker.canvasViewer;
        if (!viewer || !viewer.parent)
            return null;
        s = s || state();
        var x = s.x !== undefined ? s.x : Math.max(5, viewer.width - Style.colorPickerWidth - Style.propertiesPopoverRightMargin);
        var y = s.y !== undefined ? s.y : Math.max(5, viewer.height - Style.colorPickerHeight - Style.propertiesPopoverRightMargin);
        for (var moved = true; moved;) {
            moved = false;
            for (var i = 0; i < floatingPickers.length; ++i) {
                if (floatingPickers[i].x === x) {
                    x += 10;
                    moved = true;
                }
            }
        }
        if (!floatingComponent)
            floatingComponent = viewer.loadComponent(Qt.resolvedUrl("ColorPickerPopover.qml"));
        if (!floatingComponent)
            return null;
        var popover = floatingComponent.createObject(viewer.parent, { "rootColorPicker": picker, "canvasViewer": viewer,
                                                                      "initialState": s, "x": x, "y": y });
        if (popover) {
            var list = floatingPickers.slice();
            list.push(popover);
            floatingPickers = list;
            popover.closeButtonPressed.connect(function () {
                var rest = floatingPickers.slice();
                rest.splice(rest.indexOf(popover), 1);
                floatingPickers = rest;
            });
        }
        return popover;
    }

    Component.onCompleted: {
        if (!rootColorPicker)
            Qt.callLater(loadSettings);
    }
    Connections {
        target: typeof mainWindow !== "undefined" && !picker.rootColorPicker ? mainWindow : null
        ignoreUnknownSignals: true
        function onStoreSettings() { picker.saveSettings(); }
    }

    Item {
        id: content
        anchors.fill: parent
        // Disabled: grey at half lightness.
        layer.enabled: !picker.enabled
        layer.effect: ShaderEffect {
            fragmentShader: "
                varying highp vec2 qt_TexCoord0;
                uniform sampler2D source;
                uniform lowp float qt_Opacity;
                void main() {
                    lowp vec4 c = texture2D(source, qt_TexCoord0);
                    lowp float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114)) * 0.5;
                    gl_FragColor = vec4(grey, grey, grey, c.a) * qt_Opacity;
                }"
        }

        SearchBar {
            id: searchField
            objectName: "searchBar"
            visible: picker.activeTab !== picker.kSlidersTab
            height: visible ? Style.searchBarHeight : 0
            gridListButton: picker.activeTab === picker.kSwatchesTab && picker.swatchesSection !== null
                            && !picker.swatchesSection.showPalettesList
            Binding on gridMode {
                value: picker.swatchesSection ? picker.swatchesSection.gridMode : false
            }
            onGridModeChanged: if (picker.swatchesSection) picker.swatchesSection.gridMode = gridMode
            onSearchTextAccepted: {
                if (picker.activeTab === picker.kSearchTab && searchLoader.item)
                    searchLoader.item.addSwatchFromSearchString();
            }
        }

        Item {
            id: central
            anchors.top: searchField.bottom
            anchors.bottom: icons.top
            width: parent.width
            Loader {
                id: slidersLoader
                anchors.fill: parent
                active: picker.showColorPicker
                visible: picker.activeTab === picker.kSlidersTab
                sourceComponent: SlidersSection {
                    objectName: "slidersSection"
                    onClicked: picker.applyColor(mouse, color, name, null)
                    onDoubleClicked: picker.addToSelectedPalette(mouse, color, name, null)
                }
            }
            Loader {
                id: swatchesLoader
                anchors.fill: parent
                active: picker.showMasterPalettes
                visible: picker.activeTab === picker.kSwatchesTab
                sourceComponent: SwatchesSection {
                    canvasViewer: picker.canvasViewer
                    paletteHandle: picker.paletteHandle
                    choosesSheetPalette: false
                    filterWildcard: picker.searchText === "" ? "" : "*" + picker.searchText + "*"
                    onClicked: picker.applyColor(mouse, null, "", swatchHandlePtr)
                    onDoubleClicked: picker.addToSelectedPalette(mouse, null, "", swatchHandlePtr)
                }
            }
            Loader {
                id: searchLoader
                anchors.fill: parent
                active: picker.showColorPicker
                visible: picker.activeTab === picker.kSearchTab
                sourceComponent: SearchSection {
                    objectName: "searchSection"
                    searchText: picker.searchText
                    onClicked: picker.applyColor(mouse, color, name, null)
                    onDoubleClicked: picker.addToSelectedPalette(mouse, color, name, null)
                }
            }
        }

        ContextIcons {
            id: icons
            objectName: "contextIcons"
            picker: picker
            visible: picker.showColorPicker
            anchors.bottom: parent.bottom
            // The active tab's bar reaches a small margin past its text.
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Style.smallerMarginsAndSpacing
            anchors.rightMargin: Style.smallerMarginsAndSpacing
            height: visible ? Style.colorPickerButtonHeight : 0
        }
    }

    ColorPickerContextMenu {
        id: contextMenu
        colorPickerItem: picker
        canvasViewer: picker.canvasViewer
        isWorkingPalette: false
        isPaletteEditable: false
    }

    MessageDialog {
        id: cannotApplyDialog
        objectName: "cannotApplyDialog"
        title: qsTr("Colour not applied")
        icon: StandardIcon.Information
        standardButtons: StandardButton.Ok
    }
}
