import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0

Item {
    id: root
    property double value: 0
    readonly property alias combo: combo
    readonly property var sizes: {
        var list = [];
        var ranges = [[1, 16, 1], [18, 28, 2], [32, 48, 4], [54, 72, 6], [80, 96, 8]];
        for (var r = 0; r < ranges.length; ++r) {
            for (var v = ranges[r][0]; v <= ranges[r][1]; v += ranges[r][2])
                list.push(v);
        }
        return list;
    }
    signal activeFocusChanged(bool activeFocus)

    implicitWidth: Style.fontSizeComboWidth
    implicitHeight: combo.implicitHeight

    function formatValue(v) {
        var text = Number(v).toLocaleString(Qt.locale(), "f", 1);
        var suffix = Qt.locale().decimalPoint + "0";
        if (text.length >= suffix.length && text.substring(text.length - suffix.length) === suffix)
            text = text.substring(0, text.length - suffix.length);
        return text;
    }
    function showValue() {
        if (value === 0) {
            combo.currentIndex = -1;
            combo.editText = "";
            return;
        }
        var index = sizes.indexOf(value);
        combo.currentIndex = index;
        if (index < 0)
            combo.editText = formatValue(value);
    }
    onValueChanged: showValue()
    function parseText(text) {
        if (text.length === 0)
            return 0;
        try {
            return Number.fromLocaleString(Qt.locale(), text);
        } catch (e) {
            return value;
        }
    }

    ComboBoxStyled {
        id: combo
        anchors.fill: parent
        editable: true
        model: root.sizes
        currentIndex: -1
        validator: DoubleValidator { bottom: 0.1; top: 1000; decimals: 1; notation: DoubleValidator.StandardNotation }
        onActivated: root.value = root.sizes[index]
        onAccepted: root.value = root.parseText(editText)
        onActiveFocusChanged: root.activeFocusChanged(activeFocus)
        Component.onCompleted: root.showValue()
    }
    Keys.onPressed: event.accepted = true
    Keys.onReleased: event.accepted = true
}
