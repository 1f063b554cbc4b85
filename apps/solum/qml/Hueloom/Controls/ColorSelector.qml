import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Dialogs 1.2
import QtQuick.Layouts 1.1
import Hueloom 2.0

// A colour field that opens the colour dialog, with optional red, green and
// blue sliders. `color` is linear; the field shows it in the display space.
GridLayout {
    id: selector
    property color color: "white"
    property bool slidersVisibility: false
    property bool updating: false
    signal colorAccepted(color color)

    columns: 3
    opacity: enabled ? 1.0 : 0.5

    function displayColor(c) {
        return HueloomHelper.linearColorToColorSpace(HueloomSettings.displayColorSpace, c);
    }
    function channelText(v) {
        return (Math.round(v * 100) / 100).toFixed(2);
    }
    function setChannel(index, v) {
        var c = Qt.rgba(selector.color.r, selector.color.g, selector.color.b, selector.color.a);
        var channels = [c.r, c.g, c.b];
        channels[index] = v;
        color = Qt.rgba(channels[0], channels[1], channels[2], c.a);
        colorAccepted(color);
    }
    function finishEdit(index, field, slider) {
        var v = parseFloat(String(field.text).replace(",", "."));
        if (isNaN(v))
            v = slider.value;
        if (v > 1) {
            slider.value = 1;
            field.text = "1";
        } else {
            slider.value = v;
        }
    }
    function syncChannels() {
        updating = true;
        redSlider.value = color.r;
        greenSlider.value = color.g;
        blueSlider.value = color.b;
        redField.text = channelText(color.r);
        greenField.text = channelText(color.g);
        blueField.text = channelText(color.b);
        updating = false;
    }
    onColorChanged: syncChannels()
    Component.onCompleted: syncChannels()

    Rectangle {
        id: colorField
        objectName: "colorField"
        Layout.columnSpan: 3
        Layout.fillWidth: true
        Layout.preferredHeight: Style.genericRowHeight
        radius: Style.colorSelectorRadius
        border.width: Style.colorSelectorBorderWidth
        border.color: Style.colorSelectorBorderColor
        color: selector.displayColor(selector.color)
        MouseArea {
            anchors.fill: parent
            onPressed: {
                dialog.color = QtHelper.macDeviceToCalibratedColor(colorField.color);
                dialog.open();
            }
        }
    }

    ColorDialog {
        id: dialog
        title: "Please choose a color"
        onAccepted: {
            selector.color = HueloomHelper.linearColorFromDisplayColor(QtHelper.macCalibratedToDeviceColor(dialog.color));
            selector.colorAccepted(selector.color);
        }
    }

    Text { text: "Red"; visible: selector.slidersVisibility; font.pixelSize: Style.smallFontPixelSize }
    Slider {
        id: redSlider
        objectName: "redSlider"
        visible: selector.slidersVisibility
        Layout.fillWidth: true
        minimumValue: 0; maximumValue: 1; stepSize: 0.01; tickmarksEnabled: true
        onValueChanged: if (!selector.updating) selector.setChannel(0, value)
    }
    TextFieldStyled {
        id: redField
        objectName: "redField"
        visible: selector.slidersVisibility
        Layout.preferredWidth: Style.colorSelectorTextFieldWidth
        onEditingFinished: selector.finishEdit(0, redField, redSlider)
    }
    Text { text: "Green"; visible: selector.slidersVisibility; font.pixelSize: Style.smallFontPixelSize }
    Slider {
        id: greenSlider
        objectName: "greenSlider"
        visible: selector.slidersVisibility
        Layout.fillWidth: true
        minimumValue: 0; maximumValue: 1; stepSize: 0.01; tickmarksEnabled: true
        onValueChanged: if (!selector.updating) selector.setChannel(1, value)
    }
    TextFieldStyled {
        id: greenField
        objectName: "greenField"
        visible: selector.slidersVisibility
        Layout.preferredWidth: Style.colorSelectorTextFieldWidth
        onEditingFinished: selector.finishEdit(1, greenField, greenSlider)
    }
    Text { text: "Blue"; visible: selector.slidersVisibility; font.pixelSize: Style.smallFontPixelSize }
    Slider {
        id: blueSlider
        objectName: "blueSlider"
        visible: selector.slidersVisibility
        Layout.fillWidth: true
        minimumValue: 0; maximumValue: 1; stepSize: 0.01; tickmarksEnabled: true
        onValueChanged: if (!selector.updating) selector.setChannel(2, value)
    }
    TextFieldStyled {
        id: blueField
        objectName: "blueField"
        visible: selector.slidersVisibility
        Layout.preferredWidth: Style.colorSelectorTextFieldWidth
        onEditingFinished: selector.finishEdit(2, blueField, blueSlider)
    }
}
