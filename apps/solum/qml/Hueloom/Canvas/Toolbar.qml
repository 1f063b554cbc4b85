import QtQuick 2.5
import Hueloom 2.0

// The tools at the bottom of the canvas; the last button holds the three
// info tools, the one last chosen shown.
Rectangle {
    id: toolbar
    property var canvasViewer: null
    readonly property var infoTools: [
        { "name": qsTr("Palette"), "mode": 4, "icon": "palette_tool", "glyph": "\u25a6" },
        { "name": qsTr("Table"), "mode": 5, "icon": "table_tool", "glyph": "\u229e" },
        { "name": qsTr("Contact Sheet"), "mode": 6, "icon": "contact_sheet_tool", "glyph": "\u25a3" }
    ]
    property int currentInfoTool: 0
    readonly property int mode: canvasViewer ? canvasViewer.mode : 0
    readonly property int highlightIndex: mode >= 4 && mode <= 6 ? 4 : (mode >= 0 && mode <= 3 ? mode : -1)

    visible: !!canvasViewer && canvasViewer.currentSheet !== null
    width: row.width + 2 * Style.toolbarMargin
    height: Style.toolbarHeight
    radius: Style.toolbarCornerRadius
    color: Style.toolbarBackgroundColor
    border.color: Style.toolbarBorderColor
    border.width: Style.toolbarBorderWidth

    onModeChanged: if (mode >= 4 && mode <= 6) currentInfoTool = mode - 4

    function selectMode(m) {
        if (canvasViewer)
            canvasViewer.mode = m;
    }

    Rectangle {
        id: highlight
        objectName: "toolbarHighlight"
        visible: toolbar.highlightIndex >= 0
        width: Style.toolbarButtonSize
        height: Style.toolbarButtonSize
        y: row.y
        x: row.x + Math.max(0, toolbar.highlightIndex) * (Style.toolbarButtonSize + Style.toolbarButtonSpacing)
        radius: Style.toolbarButtonHighlightCornerRadius
        color: Style.toolbarHighlightColor
        Behavior on x { NumberAnimation { duration: 75 } }
    }

    Row {
        id: row
        x: Style.toolbarMargin
        anchors.verticalCenter: parent.verticalCenter
        spacing: Style.toolbarButtonSpacing

        ToolbarButton {
            objectName: "selectToolButton"
            iconName: "select_tool"; glyph: "\u2196"
            tooltip: qsTr("Select Tool (Esc)")
            selected: toolbar.mode === 0
            onClicked: toolbar.selectMode(0)
        }
        ToolbarButton {
            objectName: "panToolButton"
            iconName: "pan_tool"; glyph: "\u2725"
            tooltip: qsTr("Pan Tool (M)")
            selected: toolbar.mode === 1
            onClicked: toolbar.selectMode(1)
        }
        ToolbarButton {
            objectName: "placeToolButton"
            iconName: "place_tool"; glyph: "\u2b1a"
            tooltip: qsTr("Place Tool (P)")
            selected: toolbar.mode === 2
            onClicked: toolbar.selectMode(2)
        }
        ToolbarButton {
            objectName: "textToolButton"
            iconName: "text_tool"; glyph: "T"
            tooltip: qsTr("Text Tool (T)")
            selected: toolbar.mode === 3
            onClicked: toolbar.selectMode(3)
        }
        ToolbarButton {
            id: infoButton
            objectName: "infoToolButton"
            readonly property var entry: toolbar.infoTools[toolbar.currentInfoTool]
            iconName: entry.icon; glyph: entry.glyph
            tooltip: entry.name
            selected: toolbar.mode === entry.mode
            onPressed: listTimer.restart()
            onReleased: {
                if (listTimer.running) {
                    listTimer.stop();
                    toolbar.selectMode(entry.mode);
                }
            }
        }
    }

    Timer {
        id: listTimer
        interval: 200
        onTriggered: infoPopup.visible = true
    }

    Rectangle {
        id: infoPopup
        objectName: "infoToolsPopup"
        visible: false
        width: 150 * Style.pixelRatio
        height: infoColumn.height
        x: row.x + infoButton.x + infoButton.width / 2 - width / 2
        y: -height - Style.toolbarMargin
        color: Style.popoverColor
        border.color: Style.popoverBorderColor
        radius: Style.popoverCornerRadius
        Column {
            id: infoColumn
            width: parent.width
            Repeater {
                model: 3
                delegate: Rectangle {
                    visible: index !== toolbar.currentInfoTool
                    width: infoColumn.width
                    height: visible ? Style.toolbarButtonSize : 0
                    color: entryMouse.containsMouse ? Style.toolbarHighlightColor : "transparent"
                    radius: Style.popoverCornerRadius
                    Text {
                        anchors { left: parent.left; leftMargin: Style.genericMarginsAndSpacing; verticalCenter: parent.verticalCenter }
                        text: toolbar.infoTools[index].name
                        font.pixelSize: Style.smallFontPixelSize
                    }
                    MouseArea {
                        id: entryMouse
                        objectName: "infoToolEntry" + index
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: {
                            toolbar.currentInfoTool = index;
                            toolbar.selectMode(toolbar.infoTools[index].mode);
                            infoPopup.visible = false;
                        }
                    }
                }
            }
        }
    }
}
