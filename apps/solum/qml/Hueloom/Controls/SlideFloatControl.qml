import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Scripts 2.0

// A number field dragged like a slider: Shift for coarse steps, Ctrl for fine.
Item {
    id: control
    property double value: 0
    property double minimum: 0
    property double maximum: 100
    property int decimals: 0
    property double speedMultiplier: 1.0
    property string dimensionString
    property alias font: field.font
    readonly property bool acceptableInput: field.acceptableInput
    property real forcedWidthValue: Style.slideFloatControlForcedWidthVal
    property string undoString: "Change Value"
    signal slideValueChanged(double value)

    width: forcedWidthValue
    height: field.height
    opacity: enabled ? 1.0 : 0.5

    property bool dragFixed: false
    property point dragStart
    property double dragStartValue: 0
    property double dragModifier: 0.1
    property bool macroOpen: false

    function textFor(v) {
        return String.floatFromLocalString(v, decimals) + dimensionString;
    }
    function round(v) {
        var factor = Math.pow(10, decimals);
        return Math.round(v * factor) / factor;
    }
    function clamp(v) {
        return Math.min(maximum, Math.max(minimum, v));
    }
    function readText() {
        var v = field.text.toFloatLocal(dimensionString);
        return isNaN(v) ? value : v;
    }
    function hasCanvasViewer() {
        return typeof canvasViewer !== "undefined" && canvasViewer && canvasViewer.undoStack;
    }
    function finishTyping() {
        value = round(clamp(readText()));
        field.text = Qt.binding(function () { return textFor(control.value); });
        dragArea.enabled = true;
        arrows.visible = true;
        slideValueChanged(value);
    }

    TextFieldStyled {
        id: field
        width: parent.width
        height: 1.8 * font.pixelSize
        font.pixelSize: Style.smallFontPixelSize
        text: control.textFor(control.value)
        // Text out of the range shows as invalid while it is typed; Return
        // takes it all the same, clamped, which the validator alone would
        // refuse.
        validator: DimensionValidator {
            bottom: control.minimum
            top: control.maximum
            decimals: control.decimals
            notation: DoubleValidator.StandardNotation
            suffixes: control.dimensionString ? [control.dimensionString] : []
        }
        onEditingFinished: if (!dragArea.enabled) control.finishTyping()
        Keys.onReturnPressed: if (!dragArea.enabled) control.finishTyping()
        Keys.onEnterPressed: if (!dragArea.enabled) control.finishTyping()
    }
    Text {
        id: arrows
        anchors.right: parent.right
        anchors.rightMargin: 3
        anchors.verticalCenter: parent.verticalCenter
        width: Style.slideFloatControlArrowIconSize
        horizontalAlignment: Text.AlignHCenter
        text: "\u2194"
        font.pixelSize: Style.slideFloatControlArrowIconSize
        color: dragArea.pressed ? Style.mainHighlightColor : Style.slideFloatControlEnabled
    }
    MouseArea {
        id: dragArea
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.SizeHorCursor
        // Quick's move events carry no modifiers: those of the press count.
        property int pressModifiers: Qt.NoModifier
        onPressed: {
            pressModifiers = mouse.modifiers;
            control.forceActiveFocus();
            control.dragFixed = false;
        }
        onReleased: {
            if (control.macroOpen) {
                canvasViewer.undoStack.endMacro();
                control.macroOpen = false;
            }
        }
        onPositionChanged: {
            if (!control.dragFixed) {
                control.dragFixed = true;
                // Opened on the first move, so a click or double-click
                // leaves no empty step behind.
                if (control.hasCanvasViewer()) {
                    canvasViewer.undoStack.beginMacro(qsTr(control.undoString));
                    control.macroOpen = true;
                }
                control.dragModifier = (pressModifiers & Qt.ControlModifier) ? 0.01
                                     : (pressModifiers & Qt.ShiftModifier) ? 1.0 : 0.1;
                control.dragStart = Qt.point(mouse.x, mouse.y);
                control.dragStartValue = control.round(control.readText());
                return;
            }
            var dx = mouse.x - control.dragStart.x;
            var dy = mouse.y - control.dragStart.y;
            var d = Math.sqrt(dx * dx + dy * dy) * (dx < 0 ? -1 : 1);
            var step = (control.maximum - control.minimum) / 100;
            control.value = control.round(control.clamp(
                control.dragStartValue + d * step * control.speedMultiplier * control.dragModifier));
            control.slideValueChanged(control.value);
        }
        onDoubleClicked: {
            field.forceActiveFocus();
            arrows.visible = false;
            dragArea.enabled = false;
            field.selectAll();
        }
    }
}
