import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Canvas 2.0
import Hueloom.Controls 2.0
import "CanvasViewer.js" as Viewer

// The canvas viewport with the editor's interaction: tool modes, picking,
// panning and zooming, placing new items, nudging, drops and the item
// clipboard. Menus, handles and scripts reach the editor through it.
CanvasViewport {
    id: viewer

    readonly property int kModeSelect: 0
    readonly property int kModePan: 1
    readonly property int kModePlaceAny: 2
    readonly property int kModePlaceText: 3
    readonly property int kModePlacePalette: 4
    readonly property int kModePlaceTable: 5
    readonly property int kModePlaceContactSheet: 6
    readonly property int kModeAnchoring: 7
    readonly property int kModeEdit: 8
    readonly property int kModePlaceFirst: kModePlaceAny
    readonly property int kModePlaceLast: kModePlaceContactSheet
    readonly property int kModeComposeFirst: kModeSelect
    readonly property int kModeComposeLast: kModePlaceContactSheet

    property var controller: null
    property var undoStack: null
    property var itemsManager: null
    property var anchorsManager: null
    property alias mouseArea: mouseArea
    property var dropArea: parent
    property var selectedItem: null
    property var selectedItems: []
    property var selectedItemsExtended: []
    property int selectionDepth: 0
    property bool spacePressed: false
    readonly property bool isPanning: state === "pan"
    property int mode: kModeSelect
    readonly property bool isPlaceMode: mode >= kModePlaceFirst && mode <= kModePlaceLast
    readonly property bool isComposeMode: mode >= kModeComposeFirst && mode <= kModeComposeLast
    readonly property bool sheetEditable: !editMode && document !== null && currentSheet !== null
                                          && !currentSheet.isLocked
    property bool shouldCheckAlphaWhenSelecting: true
    property point canvasTopLeft: Qt.point(0, 0)
    property point canvasBottomRight: Qt.point(0, 0)
    readonly property real canvasLeft: canvasTopLeft.x
    readonly property real canvasTop: canvasTopLeft.y
    readonly property real canvasRight: canvasBottomRight.x
    readonly property real canvasBottom: canvasBottomRight.y
    property var placePos: null
    property var placeSize: null
    property vector2d globalCameraPosition: Qt.vector2d(0, 0)
    property real globalCameraZoom: 1
    property real globalCameraRotation: 0
    property var copiedItems: null
    property var copiedItemsSheet: null
    property int pasteCounter: 0
    property var copiedMaterialsPerPart: []
    property bool propertiesPanelVisibile: false
    property real lastWidth: 0

    // What the canvas window lends the viewer; each may be missing.
    property var windowController: WindowController
    property Item canvasOverlay: null
    property Item uiOverlay: null
    property var importMenu: null
    property var popoverManager: null
    property var windowSettings: null
    property var zoomToFitTimer: null
    property var statusBar: null
    property var windowTitleUpdater: null

    signal switchVisibleVariant(string direction)

    focus: true
    enabled: currentSheet !== null
    sampleSize: HueloomSettings.superSamplingLevel
    maxZoom: 100.0
    displayAllSheets: true

    onEditModeChanged: mode = editMode ? kModeEdit : kModeSelect
    onModeChanged: Viewer.onModeChanged()
    onControllerChanged: Viewer.onControllerChanged()
    onDocumentChanged: Viewer.onDocumentChanged()
    onCurrentSheetChanged: Viewer.onCurrentSheetChanged()
    onCameraChanged: Viewer.updateCorners()
    onWidthChanged: Viewer.onWidthChanged()
    onActiveFocusChanged: if (!activeFocus) Viewer.clearKeyFlags()

    Connections {
        target: viewer.controller
        ignoreUnknownSignals: true
        function onProjectChanged() { Viewer.onControllerChanged() }
    }
    Connections {
        target: viewer.currentSheet
        ignoreUnknownSignals: true
        function onSizeChanged() { Viewer.updateCorners() }
    }
    Connections {
        target: viewer.windowController
        ignoreUnknownSignals: true
        function onScreenPixelRatioHasChanged() { viewer.onPixelRatioChanged(viewer.windowController.screenPixelRatio) }
        function onSlxEditorClosed() { Viewer.onSlxEditorClosed() }
    }

    // The properties popovers of the sheet's kinds of items are made while
    // the window waits after showing the sheet, one at a time, rather than
    // on the first click on each kind, which then loaded their QML and drew
    // several frames more. A click before then makes its own as it did.
    Timer {
        id: preparePopoversTimer
        interval: 1000
        onTriggered: {
            var manager = viewer.itemsManager ? viewer.itemsManager.propertiesManager : null
            if (manager && manager.prepareNext()) {
                interval = 200
                restart()
            }
        }
    }
    function preparePopoversLater() {
        preparePopoversTimer.interval = 1000
        preparePopoversTimer.restart()
    }
    function zoomToFit() { zoomToFitInternal(itemsManager ? itemsManager.selectedItems : []) }
    // The pointer left the window or a menu took it: the next press is a new pick.
    function forgetPointer() { Viewer.forgetPointer() }
    function transformFromCanvas(p) { return Viewer.map(camera, p, 1) }
    function transformFromCanvas4d(p) { return Viewer.map4d(camera, p, 1) }
    function transformToCanvas(p) { return Viewer.map(invertedCamera, p, 1) }
    function transformToCanvas4d(p) { return Viewer.map4d(invertedCamera, p, 1) }
    function transformFromCanvasRS(v) { return Viewer.map(camera, v, 0) }
    function transformToCanvasRS(v) { return Viewer.map(invertedCamera, v, 0) }
    // Handles give their drop point as a vector; the sheets take a point.
    function getSheetAtCanvasPoint(p) { return Viewer.sheetAt(Qt.point(p.x, p.y)) }
    function itemsUnderCursor(p, checkForAlpha) { return Viewer.itemsUnderCursor(p, checkForAlpha) }
    function doSelect(p, checkForAlpha, depth) { return Viewer.doSelect(p, checkForAlpha, depth) }
    function togglePropertiesPopup() {
        if (itemsManager && itemsManager.propertiesManager)
            itemsManager.propertiesManager.togglePopup()
    }
    function savePropertiesPopoverSettings(s) { if (windowSettings) windowSettings.properties = s }
    function getPropertiesPopoverSettings() { return windowSettings ? windowSettings.properties : undefined }
    function editSelectedItem() {
        Viewer.hideAllPopovers()
        if (itemsManager)
            itemsManager.edit()
        Viewer.restorePopoversUnlessEditingInPlace()
    }
    // An edit in place gives the panels back when it ends.
    function restorePinnedPopovers() { Viewer.restorePinnedPopovers() }
    function enterEditMode(state) { return Viewer.enterEditMode(state) }
    function exitEditMode() { Viewer.exitEditMode() }
    function handleImportMenuResult(menu) { return Viewer.handleImportMenuResult(menu) }
    function copyDciPartsMaterials() {
        if (itemsManager)
            copiedMaterialsPerPart = CanvasHelper.copyMaterialsPerParts(itemsManager.selectedItems)
    }
    // One undo step for the whole paste, however many parts it touches.
    function pasteDciPartsMaterials() {
        if (!itemsManager)
            return
        if (undoStack)
            undoStack.beginMacro(qsTr("Paste Colors And Textures"))
        try {
            CanvasHelper.pasteMaterialsPerParts(itemsManager.selectedItems, copiedMaterialsPerPart)
        } finally {
            if (undoStack)
                undoStack.endMacro()
        }
    }
    function copyItems() { Viewer.copyItems() }
    function pasteItems() { Viewer.pasteItems() }
    function loadComponent(url) {
        var component = Qt.createComponent(url)
        if (component.status === Component.Error) {
            console.log(component.errorString())
            return null
        }
        return component
    }
    function createObject(component, parent, properties) {
        return component ? component.createObject(parent, properties ? properties : {}) : null
    }
    function getTooltipForPos(p) { return Viewer.tooltipForPos(p) }
    // The repository browser as the inserts' chooser: one resource of the
    // types, from the project's folder. Its identifier, or null when the
    // user cancels.
    function chooseResource(title, types, showEmbedded) {
        var filter = BrookholdHelper.createResourceFilterArgs(types, showEmbedded === true)
        var root = controller && controller.project ? controller.project.projectDirectory
                                                    : BrookholdHelper.createResourceHandle("")
        var chosen = windowController.getResourceFromRepository(title, filter, root, false)
        return chosen && chosen.stringIdentifier ? chosen.stringIdentifier : null
    }
    function onDragEntered(drag) { Viewer.onDragEntered(drag) }
    function onDragExited() { Viewer.onDragExited() }
    function onDragDropped(drop) { Viewer.onDragDropped(drop) }
    function onDragMoved(drag) { Viewer.onDragMoved(drag) }
    function onItemsChanged(items, itemsExtended) { Viewer.onItemsChanged(items, itemsExtended) }

    Component.onCompleted: Viewer.onCompleted()

    Keys.onPressed: Viewer.onKeyPressed(event)
    Keys.onReleased: Viewer.onKeyReleased(event)

    MouseArea {
        id: mouseArea
        objectName: "viewerMouseArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
        hoverEnabled: true
        onPressed: Viewer.onPressed(mouse)
        onPositionChanged: Viewer.onPositionChanged(mouse)
        onReleased: Viewer.onReleased(mouse)
        onClicked: Viewer.onClicked(mouse)
        onDoubleClicked: Viewer.onDoubleClicked(mouse)
        onWheel: Viewer.onWheel(wheel)
        onCanceled: Viewer.onCanceled()
    }

    Rectangle {
        id: anchoringCover
        objectName: "anchoringCover"
        visible: viewer.mode === viewer.kModeAnchoring && viewer.currentSheet !== null
        color: "white"
        opacity: 0.5
        x: viewer.canvasLeft + Style.canvasSheetBorderWidth
        y: viewer.canvasTop + Style.canvasSheetBorderWidth
        width: Math.max(0, viewer.canvasRight - viewer.canvasLeft - 2 * Style.canvasSheetBorderWidth)
        height: Math.max(0, viewer.canvasBottom - viewer.canvasTop - 2 * Style.canvasSheetBorderWidth)
    }

    Rectangle {
        id: selectionBox
        objectName: "selectionBox"
        visible: false
        color: Style.selectionBoxColor
        border.color: Style.selectionBoxBorderColor
        border.width: 1
    }

    states: [
        State { name: "panOrMenu" },
        State { name: "pan" },
        State { name: "zoom" },
        State { name: "place" },
        State { name: "drag" },
        State { name: "marque" }
    ]
}
