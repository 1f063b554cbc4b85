import QtQuick 2.5
import Hueloom 2.0

// The status bar of the canvas window: what the current tool offers.
Rectangle {
    id: bar
    property var canvasViewer: null
    property bool shown: mainWindow.statusBarVisible
    property string statusBarText: ""
    property alias text: bar.statusBarText

    width: parent ? parent.width : 0
    height: shown ? Style.canvasStatusBarHeight : 0
    visible: height > 0
    color: "#ddd"
    clip: true

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: Style.breadcrumbsBarTopBorderColor
        opacity: Style.breadcrumbsBarTopBorderOpacity
    }
    Text {
        objectName: "statusBarText"
        anchors { left: parent.left; leftMargin: Style.genericMarginsAndSpacing; verticalCenter: parent.verticalCenter }
        textFormat: Text.RichText
        text: bar.statusBarText
        color: "#555"
        font.pixelSize: Style.smallFontPixelSize
        visible: !!bar.canvasViewer && !!bar.canvasViewer.controller
    }
}
