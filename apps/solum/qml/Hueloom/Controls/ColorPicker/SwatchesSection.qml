import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Model 2.0
import Hueloom.Scripts 2.0

// The palettes below a folder and the swatches of the selected one, as a
// list or a grid.
Item {
    id: section
    objectName: "swatchesSection"
    property var canvasViewer: null
    property string filterWildcard
    property bool gridMode: false
    property bool swatchesEditable: false
    property var paletteHandle: null
    property var selectedHandle: null
    property string selectedPaletteId
    readonly property bool showPalettesList: palettesModel !== null && palettesModel.rowCount() > 1
    property var palettesModel: null
    property var swatchesModel: null
    property var builtForHandle: undefined
    property int currentSwatchIndex: -1
    property bool dragging: false
    property int paletteCount: 0
    // Whether the palette chosen here becomes the sheet's; the colour
    // picker's master palettes are only browsed.
    property bool choosesSheetPalette: true
    signal clicked(var mouse, var swatchHandlePtr)
    signal doubleClicked(var mouse, var swatchHandlePtr)
    signal setColor(var swatchHandlePtr, color newColor, string newName)
    signal hoverSwatch(var swatch)

    function handleId(handle) {
        if (!handle)
            return "";
        if (typeof handle.stringIdentifier === "string")
            return handle.stringIdentifier;
        var pointer = BrookholdHelper.getResourceHandlePtr(handle);
        return pointer ? pointer.stringIdentifier : "";
    }
    function rebuildPalettes() {
        if (dragging)
            return;
        var id = handleId(paletteHandle);
        if (builtForHandle !== undefined && builtForHandle === id)
            return;
        builtForHandle = id;
        if (!paletteHandle || id === "") {
            palettesModel = null;
            swatchesModel = null;
            selectedHandle = null;
            selectedPaletteId = "";
            paletteCount = 0;
            return;
        }
        var filter = BrookholdHelper.createResourceFilterArgsPtr([ResourceTypes.Palette], false);
        palettesModel = BrookholdHelper.createResourceListModel(BrookholdHelper.createResourceHandlePtr(id), filter,
                                                                true, false);
        if (palettesModel) {
            palettesModel.rowsInserted.connect(followTimer.restart);
            palettesModel.rowsRemoved.connect(followTimer.restart);
            palettesModel.modelReset.connect(followTimer.restart);
        }
        followPalettes();
    }
    // The selection is kept by identifier: a palette that was replaced by a
    // new resource of the same name is shown from the new one. Changes are
    // taken together, so a removal followed by its replacement keeps it.
    // Before anything is selected here the sheet's own palette is shown.
    // Following never chooses for the sheet: a list that is rebuilt, on
    // opening too, is no edit.
    // Where the section shows the sheet's palette it follows it: the working
    // variation's palette is the one shown, also when it lies outside the
    // listed folder (a variation's own palette among the project's assets).
    function followPalettes() {
        followPending = false;
        paletteCount = palettesModel ? palettesModel.rowCount() : 0;
        var sheetId = sheetPaletteId();
        var id = sheetId !== "" ? sheetId : selectedPaletteId;
        var row = id !== "" ? rowOfPalette(id) : -1;
        if (row < 0 && sheetId !== "")
            showSheetPalette();
        else
            selectPaletteRow(row >= 0 ? row : 0);
    }
    function sheetPaletteHandle() {
        var sheet = choosesSheetPalette && canvasViewer ? canvasViewer.currentSheet : null;
        var variation = sheet ? sheet.workingVariation : null;
        if (!variation)
            return null;
        return handleId(variation.selectedPalette) !== "" ? variation.selectedPalette : variation.effectivePalette;
    }
    function sheetPaletteId() {
        return handleId(sheetPaletteHandle());
    }
    function showSheetPalette() {
        var handle = sheetPaletteHandle();
        selectedPaletteId = handleId(handle);
        selectedHandle = BrookholdHelper.getResourceHandlePtr(handle);
        paletteCombo.currentIndex = -1;
        buildSwatches();
    }
    function rowOfPalette(id) {
        for (var i = 0; palettesModel && i < palettesModel.rowCount(); ++i) {
            if (handleId(palettesModel.handleFromIndex(i)) === id)
                return i;
        }
        return -1;
    }
    function selectPalette(id) {
        var row = rowOfPalette(id);
        selectPaletteRow(row >= 0 ? row : 0);
    }
    function selectPaletteRow(row) {
        if (!palettesModel || row < 0 || row >= palettesModel.rowCount()) {
            selectedHandle = null;
            selectedPaletteId = "";
            swatchesModel = null;
            return;
        }
        var handle = palettesModel.handleFromIndex(row);
        selectedPaletteId = handleId(handle);
        selectedHandle = BrookholdHelper.createResourceHandlePtr(selectedPaletteId);
        // The same row may now hold another palette: the combo re-reads its
        // text only when its index changes.
        if (paletteCombo.currentIndex === row)
            paletteCombo.currentIndex = -1;
        paletteCombo.currentIndex = row;
        buildSwatches();
    }
    // The user's choice: it is shown and becomes the sheet's palette.
    function choosePaletteRow(row) {
        selectPaletteRow(row);
        if (choosesSheetPalette && selectedHandle && canvasViewer && canvasViewer.currentSheet
                && canvasViewer.currentSheet.workingVariation)
            canvasViewer.currentSheet.workingVariation.selectedPalette = palettesModel.handleFromIndex(row);
    }
    function buildSwatches() {
        if (!selectedHandle) {
            swatchesModel = null;
            return;
        }
        var filter = BrookholdHelper.createResourceFilterArgsPtr([ResourceTypes.Swatch], true);
        var model = BrookholdHelper.createResourceListModel(selectedHandle, filter, true, false);
        if (model) {
            model.isCaseSensitive = false;
            if (filterWildcard !== "")
                model.setFilterWildcard(filterWildcard);
        }
        swatchesModel = model;
        currentSwatchIndex = -1;
    }
    function makeCurrent(index) {
        currentSwatchIndex = index;
        list.positionViewAtIndex(index, ListView.Contain);
        grid.positionViewAtIndex(index, GridView.Contain);
    }

    // The working variation whose palette is followed; a variation shown or
    // a palette chosen elsewhere shows here too.
    readonly property var followedVariation: choosesSheetPalette && canvasViewer && canvasViewer.currentSheet
                                             ? canvasViewer.currentSheet.workingVariation : null
    onFollowedVariationChanged: followTimer.restart()
    Connections {
        target: section.followedVariation
        function onSelectedPaletteChanged() { followTimer.restart(); }
    }

    onPaletteHandleChanged: rebuildTimer.restart()
    onDraggingChanged: if (!dragging) rebuildTimer.restart()
    onFilterWildcardChanged: buildSwatches()
    Component.onCompleted: rebuildTimer.restart()

    // Hidden, the section does not follow: rebuilding its lists would make
    // the window draw a frame more at each variation step for nothing shown.
    // It follows once it shows again.
    property bool followPending: false
    onVisibleChanged: if (visible && followPending) followPalettes()
    Timer {
        id: followTimer
        interval: 10
        onTriggered: {
            if (section.visible)
                section.followPalettes();
            else
                section.followPending = true;
        }
    }
    Timer {
        id: rebuildTimer
        interval: 10
        onTriggered: section.rebuildPalettes()
    }

    Row {
        id: header
        width: parent.width
        height: Style.comboBoxHeight
        spacing: Style.smallerMarginsAndSpacing
        ComboBoxStyled {
            id: paletteCombo
            objectName: "paletteCombo"
            visible: section.paletteCount > 1
            width: parent.width - toggle.width - parent.spacing
            model: section.palettesModel
            textRole: "shortTargetName"
            onActivated: section.choosePaletteRow(index)
        }
        PropertyButton {
            id: toggle
            objectName: "gridToggle"
            text: section.gridMode ? "\u2261" : "\u25a6"
            tooltip: section.gridMode ? "Display as list" : "Display as grid"
            onClicked: section.gridMode = !section.gridMode
        }
    }

    ListView {
        id: list
        objectName: "swatchList"
        visible: !section.gridMode
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: section.swatchesModel
        delegate: Rectangle {
            readonly property var swatch: model.assetPtr
            readonly property bool valid: swatch && QtHelper.isColorValid(swatch.color)
            readonly property color shown: valid ? section.displayColor(swatch.color) : "white"
            width: list.width
            height: Style.swatchListItemHeight
            color: shown
            border.width: index === section.currentSwatchIndex ? 2 : 0
            border.color: "white"
            Text {
                anchors.verticalCenter: parent.verticalCenter
                x: Style.swatchListItemTextMarginH
                text: parent.valid ? model.name : qsTr("Unset")
                font.pixelSize: Style.swatchListItemFontPixelSize
                color: ColorUtils.returnLabelColorFromRGB(parent.shown)
            }
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onClicked: {
                    section.makeCurrent(index);
                    section.clicked(mouse, model.handlePtr);
                }
                onDoubleClicked: section.doubleClicked(mouse, model.handlePtr)
            }
        }
    }

    GridView {
        id: grid
        objectName: "swatchGrid"
        property int columnsLess: 3
        visible: section.gridMode
        anchors.top: header.bottom
        anchors.bottom: columnsSlider.top
        width: parent.width
        clip: true
        cellWidth: width / (11 - columnsLess)
        cellHeight: cellWidth
        model: section.swatchesModel
        delegate: Swatch {
            width: grid.cellWidth
            height: grid.cellHeight
            swatch: model.assetPtr
            swatchHandlePtr: model.handlePtr
            swatchName: model.name
            isCurrent: index === section.currentSwatchIndex
            editable: section.swatchesEditable
            onClicked: {
                section.makeCurrent(index);
                section.clicked(mouse, model.handlePtr);
            }
            onDoubleClicked: section.doubleClicked(mouse, model.handlePtr)
            onHovered: section.hoverSwatch(swatch)
            onColorDropped: section.setColor(model.handlePtr, droppedSwatch.color, droppedName)
        }
    }
    Slider {
        id: columnsSlider
        visible: section.gridMode
        anchors.bottom: parent.bottom
        width: parent.width
        height: section.gridMode ? implicitHeight : 0
        minimumValue: 0
        maximumValue: 8
        stepSize: 1
        value: 3
        onValueChanged: grid.columnsLess = value
    }

    function displayColor(c) {
        return HueloomHelper.linearColorToColorSpace(HueloomSettings.displayColorSpace, c);
    }
}
