import QtQuick 2.13
import Hueloom 2.0

// A hue ring around a saturation and value square.
Item {
    id: wheel
    property real hue: 1.0
    property real saturation: 0.75
    property real value: 0.75
    property bool doingSetColor: false
    property real widgetSize: Style.colorPickerPipetteWidth
    readonly property real wheelRadius: ring.width / 2 - widgetSize / 2
    readonly property real squareSide: Math.max(0, height - 4.4 * Style.colorPickerPipetteWidth)
    signal colorChanged(real hue, real saturation, real value)

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: "#f7f7f7"
    }

    function setColor(h, s, v) {
        doingSetColor = true;
        hue = h;
        saturation = s;
        value = v;
        doingSetColor = false;
        placePickers();
    }
    function placePickers() {
        var angle = hue * 2 * Math.PI;
        huePicker.x = ring.x + ring.width / 2 + Math.sin(angle) * wheelRadius - huePicker.width / 2;
        huePicker.y = ring.y + ring.height / 2 - Math.cos(angle) * wheelRadius - huePicker.height / 2;
        svPicker.x = square.x + saturation * squareSide - svPicker.width / 2;
        svPicker.y = square.y + (1 - value) * squareSide - svPicker.height / 2;
    }
    function hueFromPoint(px, py) {
        var dx = px - (ring.x + ring.width / 2);
        var dy = py - (ring.y + ring.height / 2);
        var h = Math.atan2(dx, -dy) / (2 * Math.PI);
        return h < 0 ? h + 1 : h;
    }
    function pickSquare(px, py) {
        var x = Math.min(squareSide, Math.max(0, px - square.x));
        var y = Math.min(squareSide, Math.max(0, py - square.y));
        doingSetColor = true;
        saturation = squareSide > 0 ? x / squareSide : 0;
        value = squareSide > 0 ? 1 - y / squareSide : 0;
        doingSetColor = false;
        placePickers();
        colorChanged(hue, saturation, value);
    }
    function pickRing(px, py) {
        hue = hueFromPoint(px, py);
        placePickers();
    }

    onHueChanged: if (!doingSetColor) colorChanged(hue, saturation, value)
    onSaturationChanged: if (!doingSetColor) colorChanged(hue, saturation, value)
    onValueChanged: if (!doingSetColor) colorChanged(hue, saturation, value)
    onWidthChanged: placePickers()
    onHeightChanged: placePickers()
    Component.onCompleted: setColor(hue, saturation, value)

    // The ring of hues: clockwise from red at the top.
    Canvas {
        id: ring
        objectName: "hueRing"
        width: wheel.height
        height: wheel.height
        anchors.centerIn: parent
        onPaint: {
            var ctx = getContext("2d");
            ctx.reset();
            var c = width / 2;
            for (var i = 0; i < 360; ++i) {
                ctx.beginPath();
                ctx.moveTo(c, c);
                ctx.arc(c, c, c, (i - 90.5) * Math.PI / 180, (i - 89) * Math.PI / 180, false);
                ctx.closePath();
                ctx.fillStyle = Qt.hsva(i / 360, 1, 1, 1);
                ctx.fill();
            }
        }
        onWidthChanged: requestPaint()
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.color: "#999"
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: Style.colorPickerPipetteWidth
            radius: width / 2
            color: Style.popoverColor
            border.color: "#999"
        }
    }

    Rectangle {
        id: square
        objectName: "svSquare"
        width: wheel.squareSide
        height: wheel.squareSide
        anchors.centerIn: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "white" }
            GradientStop { position: 1.0; color: Qt.hsva(wheel.hue, 1, 1, 1) }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 1.0; color: "black" }
            }
        }
    }

    MouseArea {
        property bool onSquare: false
        anchors.fill: parent
        onPressed: {
            onSquare = mouse.x >= square.x && mouse.x <= square.x + square.width && mouse.y >= square.y
                    && mouse.y <= square.y + square.height;
            if (onSquare)
                wheel.pickSquare(mouse.x, mouse.y);
            else
                wheel.pickRing(mouse.x, mouse.y);
        }
        onPositionChanged: {
            if (onSquare)
                wheel.pickSquare(mouse.x, mouse.y);
            else
                wheel.pickRing(mouse.x, mouse.y);
        }
    }

    Rectangle {
        id: huePicker
        objectName: "huePicker"
        width: wheel.widgetSize
        height: width
        radius: width / 2
        color: "white"
        border.color: "#999"
        Rectangle {
            width: parent.width / 2
            height: width
            radius: width / 2
            anchors.centerIn: parent
            color: Qt.hsva(wheel.hue, 1, 1, 1)
        }
    }
    Rectangle {
        id: svPicker
        objectName: "svPicker"
        width: wheel.widgetSize
        height: width
        radius: width / 2
        color: "white"
        border.color: "#999"
        Rectangle {
            width: parent.width / 2
            height: width
            radius: width / 2
            anchors.centerIn: parent
            color: Qt.hsva(wheel.hue, wheel.saturation, wheel.value, 1)
        }
    }
}
