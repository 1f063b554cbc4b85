import QtQuick 2.5
import Hueloom 2.0

// A hover area whose tooltip shows after the pointer rests for a second, at
// once and following the pointer while Shift is held.
MouseArea {
    id: area
    property string tooltip
    property int tooltipFormat: Text.AutoText
    property var tooltipProvider: null
    property var tooltipWindow: null
    property string statusBarText

    hoverEnabled: true

    function tooltipVisible() {
        return tooltipWindow !== null && tooltipWindow.visible;
    }
    function hideDelayed() {
        if (tooltipWindow)
            tooltipWindow.hideDelayed();
    }
    function hideImmediate() {
        if (tooltipWindow)
            tooltipWindow.hideImmediate();
    }
    function updateAndShow() {
        if (!tooltipWindow)
            return;
        tooltipWindow.showTimer.stop();
        var text = tooltipProvider ? tooltipProvider(Qt.point(mouseX, mouseY)) : tooltip;
        if (!text) {
            if (tooltipWindow.visible)
                tooltipWindow.hideImmediate();
            return;
        }
        tooltipWindow.textFormat = tooltipFormat;
        tooltipWindow.text = text;
        tooltipWindow.moveTooltip(area, mouseX, mouseY);
        tooltipWindow.showImmediate();
    }
    function schedule() {
        if (!tooltipWindow)
            return;
        if (QtHelper.isShiftKeyDown())
            updateAndShow();
        else
            tooltipWindow.showTimer.restart();
    }
    function modifierChanged(key, pressed) {
        if (key !== Qt.Key_Shift || area.pressedButtons !== Qt.NoButton)
            return;
        if (pressed)
            updateAndShow();
        else
            hideImmediate();
    }
    function connectAll() {
        if (WindowController && WindowController.keyboardModifierChanged)
            WindowController.keyboardModifierChanged.connect(modifierChanged);
        if (tooltipWindow)
            tooltipWindow.showTimer.triggered.connect(updateAndShow);
    }
    function disconnectAll() {
        if (WindowController && WindowController.keyboardModifierChanged)
            WindowController.keyboardModifierChanged.disconnect(modifierChanged);
        if (tooltipWindow)
            tooltipWindow.showTimer.triggered.disconnect(updateAndShow);
    }

    onEntered: {
        connectAll();
        if (tooltipProvider || tooltip.length > 0)
            schedule();
        if (statusBarText.length > 0 && typeof mainWindow !== "undefined")
            mainWindow.setStatusBarTextToText(statusBarText);
    }
    onExited: {
        disconnectAll();
        hideDelayed();
        if (statusBarText.length > 0 && typeof mainWindow !== "undefined")
            mainWindow.setStatusBarText();
    }
    onPressed: hideImmediate()
    onPositionChanged: {
        if (pressedButtons !== Qt.NoButton) {
            hideImmediate();
            return;
        }
        if (!tooltipProvider && tooltip.length === 0)
            return;
        if (!QtHelper.isShiftKeyDown() && tooltipVisible())
            hideImmediate();
        schedule();
    }
    onTooltipChanged: {
        if (!containsMouse || pressedButtons !== Qt.NoButton || !tooltipWindow)
            return;
        if (tooltip.length === 0)
            hideDelayed();
        else if (!tooltipWindow.visible)
            schedule();
        else
            tooltipWindow.text = tooltip;
    }
    Component.onDestruction: if (containsMouse) disconnectAll()
}
