import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0

// The root of every QML window: menu bar area, content, status bar area and
// the window's one tooltip.
Item {
    id: root
    property string title: WindowController ? WindowController.windowTitle : ""
    property var menuBar: null
    readonly property alias menuBarArea: menuBarArea
    readonly property alias statusBarArea: statusBarArea
    property Item statusBar: null
    readonly property alias contentItem: contentArea
    default property alias data: contentArea.data
    property color color: systemPalette.window
    property real initialWidth: width
    property real initialHeight: height
    readonly property alias tooltipWindow: tooltipWindow

    // The controller is gone already while the window is torn down.
    onTitleChanged: if (WindowController) WindowController.windowTitle = title
    onInitialWidthChanged: if (WindowController) WindowController.size = Qt.size(initialWidth, initialHeight)
    onInitialHeightChanged: if (WindowController) WindowController.size = Qt.size(initialWidth, initialHeight)
    onStatusBarChanged: if (statusBar) statusBar.parent = statusBarArea
    onMenuBarChanged: {
        if (menuBar && !menuBar.__isNative && menuBar.__contentItem) {
            menuBar.__contentItem.parent = menuBarArea;
            menuBar.__parentWindow = Qt.binding(function () { return WindowController ? WindowController.quickWindow : null; });
        }
    }
    Binding {
        target: Style
        property: "pixelRatio"
        value: WindowController ? WindowController.pixelRatio : 1.0
    }
    Connections {
        target: WindowController
        ignoreUnknownSignals: true
        function onWindowFocusChanged() {
            if (!WindowController.isActiveWindow)
                tooltipWindow.hideDelayed();
        }
    }
    Keys.forwardTo: menuBar && menuBar.__contentItem ? [menuBar.__contentItem] : []

    SystemPalette { id: systemPalette }
    Rectangle {
        anchors.fill: parent
        color: root.color
    }
    function visibleChildrenHeight(item) {
        var result = 0;
        for (var i = 0; i < item.children.length; ++i) {
            if (item.children[i].visible)
                result = Math.max(result, item.children[i].height);
        }
        return result;
    }
    Item {
        id: menuBarArea
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: root.visibleChildrenHeight(menuBarArea)
    }
    Item {
        id: contentArea
        anchors { left: parent.left; right: parent.right; top: menuBarArea.bottom; bottom: statusBarArea.top }
    }
    Item {
        id: statusBarArea
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: root.visibleChildrenHeight(statusBarArea)
    }
    TooltipWindow { id: tooltipWindow }
}
