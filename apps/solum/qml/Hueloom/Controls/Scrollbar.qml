import QtQuick 2.5
import Hueloom 2.0

// A vertical bar beside a Flickable, shown only when the content is taller
// than the view.
Item {
    id: bar
    property Flickable flickable: null
    property bool doNotHideOnExit: false
    readonly property real ratio: flickable && flickable.contentHeight > 0 ? flickable.height / flickable.contentHeight : 1

    width: Style.scrollbarWidth
    anchors.top: flickable ? flickable.top : undefined
    anchors.bottom: flickable ? flickable.bottom : undefined
    anchors.right: flickable ? flickable.right : undefined
    anchors.margins: Style.scrollbarMargins
    visible: ratio < 1
    opacity: hover.containsMouse || handleArea.pressed || doNotHideOnExit ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 100 } }

    function setContentY(handleY) {
        var range = groove.height - handle.height;
        if (range <= 0)
            return;
        flickable.contentY = Math.max(0, Math.min(range, handleY)) * (flickable.contentHeight - flickable.height) / range;
    }

    MouseArea {
        id: hover
        anchors.fill: parent
        anchors.margins: Style.scrollbarMouseMargin
        hoverEnabled: true
        propagateComposedEvents: true
        acceptedButtons: Qt.NoButton
    }
    Rectangle {
        id: groove
        anchors.fill: parent
        anchors.leftMargin: Style.scrollbarGrooveMarginH
        anchors.rightMargin: Style.scrollbarGrooveMarginH
        anchors.topMargin: Style.scrollbarGrooveMarginV
        anchors.bottomMargin: Style.scrollbarGrooveMarginV
        radius: width / 2
        color: Qt.rgba(0.667, 0.667, 0.667, Style.scrollbarTrackOpacity)
        MouseArea {
            anchors.fill: parent
            onPressed: bar.setContentY(mouse.y - handle.height / 2)
        }
        Rectangle {
            id: handle
            width: parent.width
            height: Math.max(Style.scrollbarMaxHeight, bar.ratio * groove.height)
            radius: width / 2
            color: Style.scrollbarHandleColor
            opacity: Style.scrollbarHandleOpacity
            Binding on y {
                when: !handleArea.drag.active && bar.flickable !== null
                value: bar.flickable && bar.flickable.contentHeight > bar.flickable.height
                       ? bar.flickable.contentY / (bar.flickable.contentHeight - bar.flickable.height) * (groove.height - handle.height)
                       : 0
            }
            MouseArea {
                id: handleArea
                anchors.fill: parent
                drag.target: handle
                drag.axis: Drag.YAxis
                drag.minimumY: 0
                drag.maximumY: groove.height - handle.height
                onPositionChanged: if (drag.active) bar.setContentY(handle.y)
            }
        }
    }
}
