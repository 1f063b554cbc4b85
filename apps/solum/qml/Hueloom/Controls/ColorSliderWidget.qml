import QtQuick 2.13
import Hueloom 2.0

// One colour channel: a label, a gradient track with a knob and a number field.
Item {
    id: slider
    property string sliderText: "H"
    property bool isHue: false
    property bool isKelvin: false
    property color firstColor: "black"
    property color secondColor: "white"
    property real minimum: 0.0
    property real maximum: 1.0
    property int decimals: 2
    property real speedMultiplier: 1
    property string dimensionString
    property real value: 0.0
    property bool busy: false
    property real widgetSize: Style.colorSliderWidgetSize
    readonly property real fraction: maximum > minimum ? (value - minimum) / (maximum - minimum) : 0
    signal sliderValueChanged(real value)

    x: Style.genericMarginsAndSpacing
    width: parent ? parent.width - 2 * Style.genericMarginsAndSpacing : 0
    height: parent && parent.children.length > 0 ? parent.height / parent.children.length : 0

    function setValue(v) {
        busy = true;
        value = v;
        busy = false;
        placeKnob();
    }
    function placeKnob() {
        if (track.width > 0)
            knob.x = track.x + Math.min(1, Math.max(0, fraction)) * track.width - knob.width / 2;
    }
    function knobColor() {
        var f = Math.min(1, Math.max(0, fraction));
        if (isHue)
            return Qt.hsva(value, 1, 1, 1);
        if (isKelvin) {
            var stops = ["#ff0b00", "#ffac3c", "#fff0b4", "#e9f5ff", "#b9cdff"];
            var at = f * 4;
            var i = Math.min(3, Math.floor(at));
            var a = Qt.lighter(stops[i], 1.0), b = Qt.lighter(stops[i + 1], 1.0), t = at - i;
            return Qt.rgba(a.r + t * (b.r - a.r), a.g + t * (b.g - a.g), a.b + t * (b.b - a.b), 1);
        }
        return Qt.rgba(firstColor.r + f * (secondColor.r - firstColor.r), firstColor.g + f * (secondColor.g - firstColor.g),
                       firstColor.b + f * (secondColor.b - firstColor.b), 1);
    }

    onValueChanged: {
        if (!busy) {
            placeKnob();
            sliderValueChanged(value);
        }
    }
    onMinimumChanged: placeKnob()
    onMaximumChanged: placeKnob()

    Text {
        id: label
        width: Style.propertySingleCharLabelWidth
        anchors.verticalCenter: parent.verticalCenter
        text: slider.sliderText
        color: Style.propertyLabelColor
        font.pixelSize: Style.propertyLabelFontPixelSize
    }

    Rectangle {
        id: track
        objectName: "track"
        anchors.left: label.right
        anchors.leftMargin: slider.widgetSize / 2
        anchors.right: field.left
        anchors.rightMargin: Style.genericMarginsAndSpacing + slider.widgetSize / 2
        anchors.verticalCenter: parent.verticalCenter
        height: Style.smallerMarginsAndSpacing
        radius: height / 2
        onWidthChanged: slider.placeKnob()
        onXChanged: slider.placeKnob()
        gradient: slider.isHue ? hueGradient : slider.isKelvin ? kelvinGradient : plainGradient
        Gradient {
            id: plainGradient
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: slider.firstColor }
            GradientStop { position: 1.0; color: slider.secondColor }
        }
        Gradient {
            id: hueGradient
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "red" }
            GradientStop { position: 1 / 6; color: "yellow" }
            GradientStop { position: 2 / 6; color: "lime" }
            GradientStop { position: 3 / 6; color: "cyan" }
            GradientStop { position: 4 / 6; color: "blue" }
            GradientStop { position: 5 / 6; color: "magenta" }
            GradientStop { position: 1.0; color: "red" }
        }
        Gradient {
            id: kelvinGradient
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "#ff0b00" }
            GradientStop { position: 0.25; color: "#ffac3c" }
            GradientStop { position: 0.5; color: "#fff0b4" }
            GradientStop { position: 0.75; color: "#e9f5ff" }
            GradientStop { position: 1.0; color: "#b9cdff" }
        }
    }

    Rectangle {
        id: knob
        objectName: "knob"
        width: slider.widgetSize
        height: width
        radius: width / 2
        anchors.verticalCenter: parent.verticalCenter
        color: "white"
        border.color: "#999"
        Rectangle {
            width: parent.width / 2
            height: width
            radius: width / 2
            anchors.centerIn: parent
            color: slider.knobColor()
        }
        MouseArea {
            anchors.fill: parent
            drag.target: knob
            drag.axis: Drag.XAxis
            drag.threshold: 0
            drag.minimumX: track.x - knob.width / 2
            drag.maximumX: track.x + track.width - knob.width / 2
            onPositionChanged: {
                if (!drag.active || track.width <= 0)
                    return;
                var f = (knob.x + knob.width / 2 - track.x) / track.width;
                slider.busy = true;
                slider.value = f * (slider.maximum - slider.minimum) + slider.minimum;
                slider.busy = false;
                slider.sliderValueChanged(slider.value);
            }
        }
    }

    SlideFloatControl {
        id: field
        objectName: "field"
        forcedWidthValue: Style.colorSliderTextFieldWidth
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        minimum: slider.minimum
        maximum: slider.maximum
        decimals: slider.decimals
        speedMultiplier: slider.speedMultiplier
        dimensionString: slider.dimensionString
        // A Binding survives the field's own assignments to its value.
        Binding on value { value: slider.value }
        onSlideValueChanged: {
            slider.busy = true;
            slider.value = value;
            slider.busy = false;
            slider.placeKnob();
            slider.sliderValueChanged(value);
        }
    }
}
