import QtQuick 2.5
import QtQuick.Controls 1.4
import Qt.labs.settings 1.0
import Hueloom.Canvas 2.0

BaseMenu {
    id: menu
    title: qsTr("&View")

    readonly property alias snappingEnabled: snapping.checked
    readonly property alias multiSheetView: multiSheet.checked
    readonly property alias statusBarShown: statusBarEntry.checked

    Settings {
        id: workspace
        category: "Canvas/Workspace"
        property alias snapping: snapping.checked
        property alias snapToSheet: snapToSheet.checked
        property alias snapToCenters: snapToCenters.checked
        property alias snapToCorners: snapToCorners.checked
    }
    Settings {
        id: panels
        category: "App/Panels"
        property alias statusBar: statusBarEntry.checked
        property alias displayAllSheets: multiSheet.checked
    }

    function applySnapping() {
        var manager = viewer.itemsManager;
        if (!manager)
            return;
        manager.setSnappingEnabled(snapping.checked);
        manager.setSnappingOptions({ "snapToSheet": snapToSheet.checked, "snapToCenters": snapToCenters.checked,
                                     "snapToCorners": snapToCorners.checked });
    }
    // The centre of the current sheet in viewer coordinates.
    function sheetCentre() {
        var sheet = viewer.currentSheet;
        var state = CanvasHelper.getWorkingStatePtrForItem(sheet);
        var world = state ? state.worldTransform.transform.times(Qt.vector4d(sheet.width / 2, sheet.height / 2, 0, 1))
                          : Qt.vector4d(sheet.width / 2, sheet.height / 2, 0, 1);
        var p = viewer.transformFromCanvas(Qt.point(world.x, world.y));
        return Qt.vector2d(p.x, p.y);
    }
    Component.onCompleted: {
        applySnapping();
        viewer.displayAllSheets = multiSheet.checked;
        mainWindow.statusBarVisible = statusBarEntry.checked;
    }
    property Connections itemsManagerFollower: Connections {
        target: menu.viewer
        function onItemsManagerChanged() { menu.applySnapping() }
    }

    // The 3D editor's browser of the repositories' contents.
    MenuItem {
        objectName: "slxRepositoryBrowser"
        text: qsTr("Show Repository Browser")
        visible: menu.slxMode
        onTriggered: menu.defer(function () {
            if (WindowController.slxEditor)
                WindowController.slxEditor.showRepositoryBrowser();
        })
    }
    // The editor's frame steps have no keys: they stop at the view's ends.
    MenuItem {
        objectName: "slxPreviousFrame"
        text: qsTr("Previous Frame")
        visible: menu.slxMode
        enabled: menu.slxMode
        onTriggered: menu.defer(function () {
            if (WindowController.slxEditor)
                WindowController.slxEditor.prevFrame();
        })
    }
    MenuItem {
        objectName: "slxNextFrame"
        text: qsTr("Next Frame")
        visible: menu.slxMode
        enabled: menu.slxMode
        onTriggered: menu.defer(function () {
            if (WindowController.slxEditor)
                WindowController.slxEditor.nextFrame();
        })
    }
    MenuSeparator { visible: menu.slxMode }
    MenuItem {
        objectName: "zoomIn"
        text: qsTr("Zoom &In")
        shortcut: Qt.platform.os === "windows" ? "=" : "+"
        property var alternativeShortcut: Qt.platform.os === "windows" ? undefined : "="
        enabled: menu.isSheetOpened
        onTriggered: menu.viewer.zoom(menu.sheetCentre(), 10)
    }
    MenuItem {
        objectName: "zoomOut"
        text: qsTr("Zoom &Out")
        shortcut: "-"
        enabled: menu.isSheetOpened
        onTriggered: menu.viewer.zoom(menu.sheetCentre(), -10)
    }
    MenuItem {
        objectName: "zoomToFit"
        text: qsTr("Zoom to &Fit")
        shortcut: "F"
        enabled: menu.isDocumentOpened
        onTriggered: menu.viewer.zoomToFit()
    }
    MenuItem {
        objectName: "actualSize"
        text: qsTr("&Actual size")
        shortcut: "1"
        enabled: menu.isDocumentOpened
        onTriggered: menu.viewer.resetCamera()
    }
    MenuItem {
        objectName: "halfSize"
        text: qsTr("&Half size")
        shortcut: "2"
        enabled: menu.isDocumentOpened
        onTriggered: menu.viewer.zoomToHalfSize()
    }
    MenuSeparator { }
    MenuItem {
        id: snapping
        objectName: "snapping"
        text: qsTr("&Snapping Enabled")
        checkable: true
        checked: true
        enabled: menu.canvasMode
        onToggled: menu.applySnapping()
    }
    Menu {
        objectName: "snapTo"
        title: qsTr("&Snap to...")
        enabled: menu.canvasMode
        MenuItem {
            id: snapToSheet
            objectName: "snapToSheet"
            text: qsTr("&Sheet Bounds")
            checkable: true
            checked: true
            enabled: snapping.checked
            onToggled: menu.applySnapping()
        }
        MenuItem {
            id: snapToCenters
            objectName: "snapToCenters"
            text: qsTr("Item &Centers")
            checkable: true
            checked: true
            enabled: snapping.checked
            onToggled: menu.applySnapping()
        }
        MenuItem {
            id: snapToCorners
            objectName: "snapToCorners"
            text: qsTr("Item C&orners")
            checkable: true
            checked: false
            enabled: snapping.checked
            onToggled: menu.applySnapping()
        }
    }
    Menu {
        objectName: "sheetMask"
        title: qsTr("&Sheet Mask")
        enabled: menu.canvasMode
        ExclusiveGroup { id: maskGroup }
        MenuItem {
            objectName: "noMask"
            text: qsTr("&No Mask")
            checkable: true
            exclusiveGroup: maskGroup
            onTriggered: menu.viewer.setOffSheetOpacity(1.0)
        }
        MenuItem {
            objectName: "lowOpacity"
            text: qsTr("&Low Opacity")
            checkable: true
            checked: true
            exclusiveGroup: maskGroup
            onTriggered: menu.viewer.setOffSheetOpacity(0.25)
        }
        MenuItem {
            objectName: "fullMask"
            text: qsTr("&Full Mask")
            checkable: true
            exclusiveGroup: maskGroup
            onTriggered: menu.viewer.setOffSheetOpacity(0.0)
        }
    }
    MenuItem {
        id: multiSheet
        objectName: "multiSheetView"
        text: qsTr("Multi sheet view")
        checkable: true
        checked: true
        enabled: !menu.slxMode
        onToggled: menu.viewer.displayAllSheets = checked
    }
    MenuSeparator { }
    MenuItem {
        objectName: "sheetPalette"
        text: qsTr("Sheet Palette")
        shortcut: "/"
        enabled: menu.isDocumentOpened && menu.canvasMode
        onTriggered: mainWindow.toggleColorPickerPopup()
    }
    MenuItem {
        objectName: "palettesList"
        text: qsTr("Palettes List")
        shortcut: "\\"
        enabled: menu.isDocumentOpened && menu.canvasMode
        onTriggered: mainWindow.togglePalettesListPopup()
    }
    MenuItem {
        objectName: "properties"
        text: qsTr("Properties")
        shortcut: "u"
        enabled: menu.isSheetOpened && menu.canvasMode && menu.notAnchoring
        onTriggered: menu.viewer.togglePropertiesPopup()
    }
    MenuItem {
        objectName: "itemsList"
        text: qsTr("Items List")
        shortcut: "Ctrl+1"
        enabled: menu.isDocumentOpened && menu.canvasMode
        onTriggered: mainWindow.toggleItemsTreePopover()
    }
    MenuItem {
        objectName: "variationsList"
        text: qsTr("Variations List")
        shortcut: "Ctrl+2"
        enabled: menu.isDocumentOpened && menu.canvasMode
        onTriggered: mainWindow.toggleVariationsPopover()
    }
    MenuSeparator { }
    MenuItem {
        objectName: "selectUsingAlpha"
        text: qsTr("Select using Alpha")
        checkable: true
        checked: true
        enabled: menu.canvasMode
        onToggled: menu.viewer.shouldCheckAlphaWhenSelecting = checked
    }
    MenuItem {
        id: statusBarEntry
        objectName: "statusBar"
        text: qsTr("Status Bar")
        checkable: true
        checked: true
        enabled: menu.isProjectOpened && menu.canvasMode
        onToggled: mainWindow.statusBarVisible = checked
    }
}
