import QtQuick 2.5
import QtQuick.Window 2.2
import QtQuick.Dialogs 1.2
import Qt.labs.settings 1.0
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Scripts 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Canvas 2.0
import Hueloom.Canvas.Controls.Popovers 2.0
import Hueloom.VariationEngine 2.0
import "Menus" as Menus
import "Menus/CanvasMenu.js" as CanvasMenuJs

// The canvas editor window: the viewer with its overlays, tool panels,
// popovers, toolbar and status bar, the save prompt and the title.
OberlineWindow {
    id: mainWindow
    objectName: "canvasWindow"

    property string defaultTitle: qsTr("Hueloom")
    property bool cleanupUnusedAssetsOnSave: false
    property var newDialogComponent: null
    property var activeDrag: null
    // The stacking of this window's popovers; the properties popover comes
    // with the items manager's properties manager.
    property var popoverManager: new PopoverManager.PopoverManager()
    property bool openedWithSLX: false
    property bool statusBarVisible: false
    property bool globalRulesPanelVisible: false
    property string pendingProjectIdentifier: ""
    // Holds the resource of the start-up project while the open waits: a
    // project loaded for this window lives only while a handle holds it.
    property var pendingProjectHandle: null
    readonly property alias canvasViewer: canvasViewer
    readonly property alias savePrompt: savePrompt
    readonly property alias leftDock: leftDock
    readonly property alias sheetPopoverButton: sheetPopoverButton
    readonly property alias sheetPaletteButton: sheetPaletteButton
    readonly property alias palettesListButton: palettesListButton
    readonly property alias rightDock: rightDock
    readonly property alias performanceGrid: performanceGrid
    readonly property alias canvasMenu: canvasMenu
    readonly property bool documentShown: canvasViewer.document !== null
    readonly property bool toolPanelsShown: documentShown && canvasViewer.mode !== canvasViewer.kModeAnchoring
                                            && canvasViewer.mode !== canvasViewer.kModeEdit

    signal storeSettings()

    initialWidth: Screen.width - Style.mainWindowScreenMargins
    initialHeight: Screen.height - Style.mainWindowScreenMargins
    title: defaultTitle
    color: Style.bgColor
    menuBar: canvasMenu
    statusBar: hintBar

    Menus.CanvasMenu { id: canvasMenu }

    HintBar {
        id: hintBar
        objectName: "hintBar"
        canvasViewer: canvasViewer
    }

    Settings {
        id: popoverSettings
        category: "Canvas/Popovers"
        property string sheet: "hidden;docked"
        property string sheetPalette: "hidden;docked"
        property string palettesList: "hidden"
        property string properties: "hidden"
    }

    Dock { id: leftDock }
    Dock { id: rightDock }

    // Window title --------------------------------------------------------

    function objectOf(sp) {
        return sp ? HueloomHelper.getObject(sp) : null;
    }
    function canvasDocumentCount(project) {
        var filter = BrookholdHelper.createResourceFilterArgsPtr([ResourceTypes.CanvasDocument], false);
        return BrookholdHelper.countFilteredResources(project.documentsDirectory, filter);
    }
    function windowTitleFor() {
        var controller = canvasViewer.controller;
        var project = controller ? controller.project : null;
        if (!project)
            return defaultTitle;
        var resource = objectOf(BrookholdHelper.getResourceSPFromHandle(project.projectDirectory));
        if (!resource)
            return defaultTitle;
        var first;
        if (project.isTemporary) {
            first = resource.name;
        } else {
            var asset = resource.assetPtr;
            if (!asset || asset.objectType !== "Hueloom::Brookhold::DiskRepository")
                first = resource.absoluteStringId;
            else
                first = asset.directoryPath;
        }
        if (canvasViewer.document && canvasDocumentCount(project) > 1)
            first += " ( " + identifierOf(canvasViewer.documentHandle) + " )";
        return first + " - " + defaultTitle;
    }
    function updateWindowTitle() {
        title = windowTitleFor();
    }

    // Status bar ----------------------------------------------------------

    function setStatusBarText() {
        if (canvasViewer.mode === canvasViewer.kModePlaceText)
            hintBar.statusBarText = StatusBar.textPlaceModeText;
        else if (canvasViewer.mode === canvasViewer.kModePlaceAny)
            hintBar.statusBarText = StatusBar.placeModeText;
        else if (canvasViewer.mode === canvasViewer.kModeEdit)
            hintBar.statusBarText = StatusBar.slxEditModeText;
        else
            hintBar.statusBarText = StatusBar.defaultStatusBarText;
    }
    function setStatusBarTextToText(text) {
        hintBar.statusBarText = text;
    }
    function setCanvasEnabled(enabled) {
        mainWindow.contentItem.enabled = enabled;
    }
    // What an overlay dialog, which covers the whole window, keeps clear at
    // its top (the menu bar) and at its bottom (the tool bar with a margin,
    // else the status bar).
    function dialogTopInset() {
        return contentItem.y;
    }
    function dialogBottomInset() {
        var top = toolbar.visible ? toolbar.y - Style.genericMarginsAndSpacing : contentItem.height;
        return Math.max(0, height - (contentItem.y + top));
    }

    // Popovers ------------------------------------------------------------

    function toggleSheetPopoverTab(index) {
        var popup = sheetPopoverButton.__popup;
        var content = popup ? popup.content : null;
        if (!popup || !popup.visible) {
            sheetPopoverButton.showPopup();
            content = sheetPopoverButton.__popup ? sheetPopoverButton.__popup.content : null;
            if (content)
                content.currentTab = index;
        } else if (content && content.currentTab !== index) {
            content.currentTab = index;
        } else {
            sheetPopoverButton.hidePopup();
        }
    }
    function toggleVariationsPopover() {
        toggleSheetPopoverTab(3);
    }
    function toggleItemsTreePopover() {
        toggleSheetPopoverTab(0);
    }
    function toggleColorPickerPopup() {
        sheetPaletteButton.togglePopup();
    }
    function togglePalettesListPopup() {
        palettesListButton.togglePopup();
    }
    function popoverShown(settingsString) {
        return settingsString.indexOf("visible") >= 0;
    }
    function popoverDocked(settingsString) {
        return settingsString.indexOf("docked") >= 0;
    }

    // Save prompt ---------------------------------------------------------

    function isProjectModified() {
        return CanvasMenuJs.isProjectModified();
    }
    function prompt(operation, argument) {
        savePrompt.argument = argument === undefined ? null : argument;
        savePrompt.operation = operation;
    }
    function openProjectIdentifier(identifier) {
        CanvasMenuJs.openProject(identifier);
    }
    // Handles come as values from C++ and as objects from QML.
    function identifierOf(handle) {
        if (!handle)
            return "";
        if (typeof handle.stringIdentifier === "string")
            return handle.stringIdentifier;
        var pointer = BrookholdHelper.getResourceHandlePtr(handle);
        return pointer ? pointer.stringIdentifier : "";
    }
    // A handed-over file opens as at start-up: a 3D project as an item on a
    // canvas of its own, a canvas project as itself.
    function openProjectHandle(handle) {
        var identifier = identifierOf(handle);
        if (identifier && CanvasMenuJs.isSlxProjectIdentifier(identifier)) {
            CanvasMenuJs.openSlxProject(identifier);
            return;
        }
        CanvasMenuJs.openCanvasProject(handle ? BrookholdHelper.createResourceHandlePtr(identifier) : null);
    }
    function carryOut(operation, argument) {
        switch (operation) {
        case "newproject":
            CanvasMenuJs.openNewCanvasDialog();
            break;
        case "newslxproject":
            CanvasMenuJs.openSlxProject(argument ? argument : "");
            break;
        case "closeproject":
            CanvasMenuJs.removeCanvasController();
            WindowController.setWindowCloseDisable(false);
            break;
        case "closewindow":
            WindowController.setWindowCloseDisable(false);
            closeTimer.start();
            break;
        case "openRecentProject":
            openProjectIdentifier(argument);
            break;
        case "openproject":
            openProjectHandle(argument);
            break;
        }
    }

    MessageDialog {
        id: savePrompt
        objectName: "savePrompt"
        property string operation: "empty"
        property var argument: null
        icon: StandardIcon.Question
        title: qsTr("Save current workspace?")
        text: qsTr("Would you like to save your current workspace?")
        standardButtons: StandardButton.Yes | StandardButton.No | StandardButton.Cancel
        // The box is kept between questions and maps again at its old place
        // in the stacking order, which may be under this window by now.
        onOperationChanged: if (operation !== "empty") {
            open();
            WindowController.raiseModalBox();
        }
        function finish() {
            var operation = savePrompt.operation;
            var argument = savePrompt.argument;
            savePrompt.operation = "empty";
            savePrompt.argument = null;
            return { "operation": operation, "argument": argument };
        }
        onYes: {
            var pending = finish();
            var saved = CanvasMenuJs.saveCanvas();
            if (saved)
                mainWindow.carryOut(pending.operation, pending.argument);
            else
                mainWindow.prompt(pending.operation, pending.argument);
        }
        onNo: {
            var pending = finish();
            canvasViewer.copiedItems = null;
            gc();
            mainWindow.carryOut(pending.operation, pending.argument);
        }
        onRejected: finish()
    }

    Connections {
        target: WindowController
        ignoreUnknownSignals: true
        function onWindowCloseRequested() {
            mainWindow.storeSettings();
            if (mainWindow.isProjectModified()) {
                mainWindow.prompt("closewindow");
            } else {
                WindowController.setWindowCloseDisable(false);
                closeTimer.start();
            }
        }
        function onLoadProject(projectHandle) {
            if (savePrompt.operation !== "empty")
                return;
            if (mainWindow.isProjectModified())
                mainWindow.prompt("openproject", projectHandle);
            else
                mainWindow.openProjectHandle(projectHandle);
        }
    }

    // Deferred calls: out of the caller's stack, for window controller calls
    // that are not safe from inside a menu trigger.
    Timer {
        id: openArgumentTimer
        interval: 1
        onTriggered: {
            var identifier = mainWindow.pendingProjectIdentifier;
            mainWindow.pendingProjectIdentifier = "";
            mainWindow.openProjectIdentifier(identifier);
            mainWindow.pendingProjectHandle = null;
        }
    }
    Timer {
        id: zoomToFitTimer
        interval: 1
        onTriggered: {
            if (canvasViewer.displayAllSheets)
                canvasViewer.zoomToFitSheets();
            else
                canvasViewer.zoomToFitSheet();
            // Nothing else tells from outside that the view was fitted.
            console.log("Canvas fitted to its view: " + canvasViewer.width + "x" + canvasViewer.height);
        }
    }
    Timer {
        id: gcTimer
        interval: 1
        onTriggered: gc()
    }
    Timer {
        id: emptyCanvasTimer
        interval: 1
        onTriggered: CanvasMenuJs.createCanvas(null)
    }
    Timer {
        id: closeTimer
        interval: 1
        onTriggered: WindowController.close()
    }
    Timer {
        id: hintsStartTimer
        interval: 1
        onTriggered: hintsAnimation.start()
    }
    function startCleanupTimer() {
        gcTimer.start();
    }
    function stopEmptyProjectTimer() {
        emptyCanvasTimer.stop();
    }

    Component.onCompleted: {
        CanvasMenuJs.loadComponents();
        newDialogComponent = Qt.createComponent("../Dialogs/NewCanvas.qml");
        var handle = Arguments ? Arguments.ResourceHandle : undefined;
        if (handle && BrookholdHelper.isResourceHandleValid(handle)) {
            pendingProjectHandle = BrookholdHelper.getResourceHandlePtr(handle);
            pendingProjectIdentifier = identifierOf(handle);
            WindowController.releaseArguments();
            openArgumentTimer.start();
        } else if (!openedWithSLX) {
            emptyCanvasTimer.start();
            WindowController.setWindowCloseDisable(true);
        }
        gcTimer.start();
        BackgroundHints.loadHintsFromFile();
        hintsStartTimer.start();
        canvasViewer.setOffSheetOpacity(0.25);
        setStatusBarText();
    }
    Component.onDestruction: {
        if (WindowController)
            WindowController.saveStartupScreen();
        CanvasMenuJs.removeCanvasController();
    }
    onActiveFocusChanged: if (activeFocus) canvasViewer.forceActiveFocus()

    // Content, bottom to top ----------------------------------------------

    DropArea {
        id: dropArea
        objectName: "canvasDropArea"
        anchors.fill: parent
        onEntered: {
            canvasViewer.onDragEntered(drag);
            mainWindow.repaintOverlays();
        }
        onPositionChanged: {
            canvasViewer.onDragMoved(drag);
            mainWindow.repaintOverlays();
        }
        onExited: canvasViewer.onDragExited()
        onDropped: canvasViewer.onDragDropped(drop)

        // The checkerboards of the sheets, under the viewer's picture. The
        // canvas draws inside its own area only: zoomed in, a sheet reaches
        // far past it, over the menu bar and the docks.
        Item {
            id: sheetUnderlay
            clip: true
            x: canvasViewer.x
            y: canvasViewer.y
            width: canvasViewer.width
            height: canvasViewer.height
        }

        CanvasViewer {
            id: canvasViewer
            objectName: "canvasViewer"
            clip: true
            anchors.fill: parent
            anchors.leftMargin: mode === kModeEdit ? 0 : leftDock.width
            anchors.rightMargin: mode === kModeEdit ? 0 : rightDock.width
            visible: controller !== null
            focus: true
            dropArea: dropArea
            canvasOverlay: canvasOverlay
            uiOverlay: uiOverlay
            importMenu: importMenu
            popoverManager: mainWindow.popoverManager
            windowSettings: popoverSettings
            zoomToFitTimer: zoomToFitTimer
            statusBar: hintBar
            windowTitleUpdater: mainWindow.updateWindowTitle
            onModeChanged: mainWindow.setStatusBarText()
            onDocumentChanged: {
                updateSheetList();
                mainWindow.updateWindowTitle();
            }

            Repeater {
                id: sheetDecorations
                model: canvasViewer.sheetList
                delegate: SheetDecoration {
                    canvasViewer: mainWindow.canvasViewer
                    sheet: modelData
                    underlay: sheetUnderlay
                }
            }
            property var sheetList: []
            function updateSheetList() {
                var result = [];
                var children = document ? document.children : [];
                for (var i = 0; children && i < children.length; ++i) {
                    if (children[i].objectType === "Hueloom::Canvas::SheetItem")
                        result.push(children[i]);
                }
                sheetList = result;
            }
            Connections {
                target: canvasViewer.document
                ignoreUnknownSignals: true
                function onSheetsChanged() { canvasViewer.updateSheetList() }
            }
        }
    }

    function repaintOverlays() {
        canvasOverlay.updateIfHasPainters();
        uiOverlay.updateIfHasPainters();
    }

    Item {
        id: canvasOverlayHolder
        clip: true
        x: canvasViewer.x
        y: canvasViewer.y
        width: canvasViewer.width
        height: canvasViewer.height
        Overlay { id: canvasOverlay; objectName: "canvasOverlay" }
    }

    // Left tool panel.
    Row {
        id: leftToolPanel
        objectName: "leftToolPanel"
        x: canvasViewer.x + Style.genericMarginsAndSpacing
        y: Style.canvasPropertiesToolbarTopMargin
        visible: mainWindow.toolPanelsShown
        spacing: Style.genericMarginsAndSpacing
        PopoverButton {
            id: sheetPopoverButton
            objectName: "sheetPopoverButton"
            sourceOn: "items.png"
            sourceOff: "items.png"
            tooltip: Qt.platform.os === "osx" ? qsTr("Items (⌘1) and Variations (⌘2)")
                                              : qsTr("Items (Ctrl+1) and Variations (Ctrl+2)")
            popoverTitle: qsTr("Current Sheet")
            dockToRight: false
            dockPopoverOnCreation: mainWindow.popoverDocked(popoverSettings.sheet)
            pinPopoverOnCreation: mainWindow.popoverShown(popoverSettings.sheet)
            popoverContentComponent: Component { SheetPopoverContent { canvasView: canvasViewer } }
            canvasView: canvasViewer
            onSettingsChanged: popoverSettings.sheet = settingsString
        }
    }

    // Right tool panel.
    Row {
        id: rightToolPanel
        objectName: "rightToolPanel"
        anchors.right: globalRulesPanel.visible ? globalRulesPanel.left : parent.right
        anchors.rightMargin: rightDock.width + Style.genericMarginsAndSpacing
        y: Style.canvasPropertiesToolbarTopMargin
        visible: mainWindow.toolPanelsShown
        spacing: Style.genericMarginsAndSpacing
        ToolIcon {
            id: propertiesButton
            objectName: "propertiesButton"
            tooltip: qsTr("Properties (U)")
            source: canvasViewer.propertiesPanelVisibile ? "cog_enabled.png" : "cog.png"
            onClicked: canvasViewer.togglePropertiesPopup()
        }
        PopoverButton {
            id: sheetPaletteButton
            objectName: "sheetPaletteButton"
            sourceOn: "sheet_palette_enabled.png"
            sourceOff: "sheet_palette.png"
            tooltip: qsTr("Sheet Palette ( / )")
            popoverTitle: qsTr("Sheet Palette")
            dockToRight: true
            spawnPopoverOnCreation: true
            dockPopoverOnCreation: mainWindow.popoverDocked(popoverSettings.sheetPalette)
            pinPopoverOnCreation: mainWindow.popoverShown(popoverSettings.sheetPalette)
            popoverContentComponent: Component { PaletteContent { canvasView: canvasViewer } }
            canvasView: canvasViewer
            onSettingsChanged: popoverSettings.sheetPalette = settingsString
        }
        PopoverButton {
            id: palettesListButton
            objectName: "palettesListButton"
            sourceOn: "palettes_list_enabled.png"
            sourceOff: "palettes_list.png"
            tooltip: qsTr("Palettes List ( \\ )")
            popoverTitle: qsTr("Palettes List")
            dockToRight: true
            pinPopoverOnShow: true
            pinPopoverOnCreation: mainWindow.popoverShown(popoverSettings.palettesList)
            initialWidth: Style.colorPickerWidth
            initialHeight: Style.colorPickerHeight
            popoverContentComponent: Component { PalettesListContent { canvasView: canvasViewer } }
            canvasView: canvasViewer
            resetPosition: function (firstOpen) {
                var popup = palettesListButton.__popup;
                if (!firstOpen || !popup || popup.docked)
                    return;
                var point = palettesListButton.mapToItem(popup.parent, 0, palettesListButton.height);
                popup.x = Math.max(0, point.x - popup.width - Style.colorPickerDefaultPosRightMargin);
                popup.y = point.y;
            }
            onSettingsChanged: popoverSettings.palettesList = settingsString
        }
    }

    Toolbar {
        id: toolbar
        objectName: "toolbar"
        canvasViewer: canvasViewer
        x: canvasViewer.x + (canvasViewer.width - width) / 2
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Style.toolbarMargin * 4
        visible: !!canvasViewer.controller && !!canvasViewer.controller.project && !canvasViewer.editMode
                 && canvasViewer.currentSheet !== null
    }

    // Performance-counter graphs between the tool panels.
    Grid {
        id: performanceGrid
        objectName: "performanceGrid"
        x: leftToolPanel.x + leftToolPanel.width + Style.genericMarginsAndSpacing
        y: Style.canvasPropertiesToolbarTopMargin
        width: Math.max(0, rightToolPanel.x - x - Style.genericMarginsAndSpacing)
        columns: Math.max(1, Math.floor(width / (200 + 5 * Style.genericMarginsAndSpacing)))
        spacing: Style.genericMarginsAndSpacing
    }

    Overlay {
        id: uiOverlay
        objectName: "uiOverlay"
        z: 100000
    }

    Text {
        id: hint
        objectName: "backgroundHint"
        anchors.centerIn: parent
        width: parent.width * 0.6
        height: parent.height * 0.4
        // An overlay dialog (it disables the content) shows hints of its
        // own under its panel: this one would run behind it.
        visible: !mainWindow.documentShown && mainWindow.contentItem.enabled
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        textFormat: Text.RichText
        font.family: "Helvetica"
        font.weight: Font.Light
        font.pixelSize: fittedPixelSize
        color: "#aaa"
        onLinkActivated: Qt.openUrlExternally(link)
        // A long hint in a small window takes a smaller font, down to the
        // small text size, instead of spilling over the bars around it.
        property real fittedPixelSize: Style.mainHintsTextSize
        function refit() { fittedPixelSize = Style.mainHintsTextSize; }
        onTextChanged: refit()
        onWidthChanged: refit()
        onHeightChanged: refit()
        // Later, not while the font's own binding lays the text out.
        function shrinkToFit() { BackgroundHints.shrinkToFit(hint, Style.smallFontPixelSize); }
        onContentHeightChanged: Qt.callLater(shrinkToFit)
        // Hidden behind a document the hints stand still: the fades move
        // the level only, since each change of opacity or text would draw
        // the whole window again. The cycle itself runs on, as an animation
        // stopped right after it started warns.
        property real fadeLevel: 1
        opacity: visible ? fadeLevel : 1
        onVisibleChanged: if (visible && text === "") text = BackgroundHints.getNextHint()
        SequentialAnimation {
            id: hintsAnimation
            objectName: "backgroundHintCycle"
            loops: Animation.Infinite
            NumberAnimation { target: hint; property: "fadeLevel"; to: 0; duration: 250 }
            ScriptAction { script: if (hint.visible) hint.text = BackgroundHints.getNextHint() }
            NumberAnimation { target: hint; property: "fadeLevel"; to: 1; duration: 250 }
            PauseAnimation { duration: 8000 }
        }
    }

    GlobalRulesPanel {
        id: globalRulesPanel
        objectName: "globalRulesPanel"
        anchors.right: parent.right
        visible: mainWindow.globalRulesPanelVisible
        document: visible ? canvasViewer.document : null
        selectedItem: visible ? canvasViewer.selectedItem : null
    }

    ImportMenu {
        id: importMenu
        objectName: "importMenu"
    }
}
