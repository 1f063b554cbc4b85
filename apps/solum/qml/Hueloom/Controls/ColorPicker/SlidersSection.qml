import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Scripts 2.0

// The wheel, the mode buttons, the channel sliders of the mode and the
// colour bar; every control follows the others without looping back.
Item {
    id: section
    property var hsv: ColorUtils.RGBtoHSV(0.75, 0.19, 0.19)
    property string mode: "hsv"
    property bool updating: false
    readonly property color currentColor: Qt.hsva(hsv.h, hsv.s, hsv.v, 1)
    signal clicked(var mouse, color color, string name)
    signal doubleClicked(var mouse, color color, string name)

    function displayColor(c) {
        return HueloomHelper.linearColorToColorSpace(HueloomSettings.displayColorSpace, c);
    }
    function linearColor(c) {
        return HueloomHelper.linearColorFromColorSpace(HueloomSettings.displayColorSpace, c);
    }
    function setCurrentColor(linear) {
        var shown = displayColor(linear);
        hsv = ColorUtils.RGBtoHSV(shown.r, shown.g, shown.b);
        updateUI();
    }
    function setHsv(h, s, v, source) {
        if (updating)
            return;
        hsv = { h: h, s: s, v: v };
        updateUI(source);
    }
    // Brings every control but the source to the current colour.
    function updateUI(source) {
        updating = true;
        if (source !== "wheel")
            wheel.setColor(hsv.h, hsv.s, hsv.v);
        var rgb = Qt.hsva(hsv.h, hsv.s, hsv.v, 1);
        if (source !== "hsv" && mode === "hsv") {
            channel(0).setValue(hsv.h);
            channel(1).setValue(hsv.s);
            channel(2).setValue(hsv.v);
        }
        if (source !== "rgb" && mode === "rgb") {
            channel(0).setValue(rgb.r * 255);
            channel(1).setValue(rgb.g * 255);
            channel(2).setValue(rgb.b * 255);
        }
        if (source !== "cmyk" && mode === "cmyk") {
            var cmyk = ColorUtils.RGBtoCMYK(rgb.r, rgb.g, rgb.b);
            channel(0).setValue(Math.max(0, cmyk.c * 100));
            channel(1).setValue(Math.max(0, cmyk.m * 100));
            channel(2).setValue(Math.max(0, cmyk.y * 100));
            channel(3).setValue(Math.max(0, cmyk.k * 100));
        }
        updating = false;
    }
    function channel(index) {
        return channelRepeater.itemAt(index) || dummyChannel;
    }
    function onChannelChanged() {
        if (updating)
            return;
        if (mode === "hsv") {
            setHsv(channel(0).value, channel(1).value, channel(2).value, "hsv");
        } else if (mode === "rgb") {
            var fromRgb = ColorUtils.RGBtoHSV(channel(0).value / 255, channel(1).value / 255, channel(2).value / 255);
            setHsv(fromRgb.h, fromRgb.s, fromRgb.v, "rgb");
        } else {
            var rgb = ColorUtils.CMYKtoRGB(channel(0).value / 100, channel(1).value / 100, channel(2).value / 100,
                                           channel(3).value / 100);
            var fromCmyk = ColorUtils.RGBtoHSV(rgb.r, rgb.g, rgb.b);
            setHsv(fromCmyk.h, fromCmyk.s, fromCmyk.v, "cmyk");
        }
    }
    onModeChanged: Qt.callLater(section.updateUI)
    Component.onCompleted: updateUI()

    // Stands in while the sliders of a new mode are being made.
    QtObject {
        id: dummyChannel
        property real value: 0
        function setValue(v) { value = v; }
    }

    Item {
        id: wheelArea
        width: parent.width
        height: Style.colorPickerWheelSize
        ColorWheelWidget {
            id: wheel
            objectName: "colorWheel"
            onColorChanged: section.setHsv(hue, saturation, value, "wheel")
        }
    }

    Row {
        id: modeButtons
        anchors.top: wheelArea.bottom
        width: parent.width
        Repeater {
            model: [["hsv", qsTr("HSV"), "Switch to HSV Mode"], ["rgb", qsTr("RGB"), "Switch to RGB Mode"],
                    ["cmyk", qsTr("CMYK"), "Switch to CMYK Mode"]]
            ObButton {
                objectName: "modeButton_" + modelData[0]
                width: modeButtons.width / 3
                height: Style.colorPickerButtonHeight
                text: modelData[1]
                tooltip: modelData[2]
                opacity: section.mode === modelData[0] ? 1.0 : 0.5
                onClicked: section.mode = modelData[0]
            }
        }
    }

    Column {
        id: sliders
        objectName: "sliders"
        anchors.top: modeButtons.bottom
        width: parent.width
        height: (section.height - wheelArea.height - modeButtons.height - colorBar.height) * 0.6
        Repeater {
            id: channelRepeater
            model: section.mode === "hsv" ? 3 : section.mode === "rgb" ? 3 : 4
            ColorSliderWidget {
                readonly property var spec: section.mode === "hsv"
                    ? [["H", true, "black", "white"],
                       ["S", false, Qt.hsva(section.hsv.h, 0, section.hsv.v, 1), Qt.hsva(section.hsv.h, 1, section.hsv.v, 1)],
                       ["V", false, Qt.hsva(section.hsv.h, section.hsv.s, 0, 1), Qt.hsva(section.hsv.h, section.hsv.s, 1, 1)]][index]
                    : section.mode === "rgb"
                      ? [["R", false, "#000000", "#FF0000"], ["G", false, "#000000", "#00FF00"],
                         ["B", false, "#000000", "#0000FF"]][index]
                      : [["C", false, "#FFFFFF", "#00abec"], ["M", false, "#FFFFFF", "#e9008a"],
                         ["Y", false, "#FFFFFF", "#ffee00"], ["K", false, "#FFFFFF", "#231f20"]][index]
                objectName: "slider_" + spec[0]
                sliderText: spec[0]
                isHue: spec[1]
                firstColor: spec[2]
                secondColor: spec[3]
                minimum: 0
                maximum: section.mode === "hsv" ? 1 : section.mode === "rgb" ? 255 : 100
                decimals: section.mode === "hsv" ? 2 : 0
                dimensionString: section.mode === "cmyk" ? qsTr("%") : ""
                onSliderValueChanged: section.onChannelChanged()
            }
        }
    }

    Rectangle {
        id: colorBar
        objectName: "colorBar"
        anchors.top: sliders.bottom
        anchors.topMargin: Style.genericMarginsAndSpacing
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 2 * Style.genericMarginsAndSpacing
        height: Style.swatchListItemHeight
        radius: Style.colorSelectorRadius
        border.width: Style.colorSelectorBorderWidth
        border.color: Style.colorSelectorBorderColor
        color: section.currentColor
        MouseAreaWithTooltip {
            anchors.fill: parent
            tooltip: ColorUtils.HSVtoHEX(section.hsv.h, section.hsv.s, section.hsv.v)
            statusBarText: StatusBar.colorPickerSlidersStatusText
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: section.clicked(mouse, section.linearColor(section.currentColor), "New Swatch")
            onDoubleClicked: section.doubleClicked(mouse, section.linearColor(section.currentColor), "New Swatch")
        }
    }
}
