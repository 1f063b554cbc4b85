import QtQuick 2.5
import QtQuick.Window 2.2
import Hueloom 2.0

// The one tooltip of a window: shown after the pointer rests, hidden with a
// short delay so that moving to the next control does not flicker.
Window {
    id: tooltip
    property alias text: label.text
    property alias textFormat: label.textFormat
    property real margin: Style.smallerMarginsAndSpacing
    readonly property alias showTimer: showTimer
    readonly property alias hideTimer: hideTimer

    flags: Qt.ToolTip
    color: "white"
    visible: false
    width: Math.round(label.contentWidth) + 2 * margin
    height: Math.round(label.contentHeight) + 2 * margin

    function showImmediate() {
        showTimer.stop();
        hideTimer.stop();
        tooltip.show();
    }
    function hideImmediate() {
        showTimer.stop();
        hideTimer.stop();
        tooltip.hide();
    }
    function hideDelayed() {
        showTimer.stop();
        hideTimer.restart();
    }
    function clamp(value, lower, upper) {
        if (value <= lower)
            return lower;
        return Math.min(value, upper);
    }
    function moveTooltip(sourceItem, mouseX, mouseY) {
        var point = sourceItem.mapToItem(null, mouseX, mouseY);
        var window = sourceItem.Window.window;
        var offset = 20 * Style.pixelRatio;
        var x = point.x + (window ? window.x : 0) + offset;
        var y = point.y + (window ? window.y : 0) + offset;
        tooltip.x = clamp(x, margin, Screen.desktopAvailableWidth - tooltip.width);
        tooltip.y = clamp(y, margin, Screen.desktopAvailableHeight - tooltip.height);
    }

    Timer {
        id: showTimer
        interval: 1000
        repeat: false
    }
    Timer {
        id: hideTimer
        interval: 100
        repeat: false
        onTriggered: tooltip.hide()
    }
    Text {
        id: label
        x: tooltip.margin
        y: tooltip.margin
        font: QtHelper.tooltipFont()
    }
}
