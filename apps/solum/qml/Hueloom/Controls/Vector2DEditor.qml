import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0

Item {
    id: editor
    property vector2d value
    property double stepSize: 1.0
    signal editingFinished

    implicitHeight: xBox.implicitHeight
    onValueChanged: {
        xBox.value = value.x;
        yBox.value = value.y;
    }
    Row {
        anchors.fill: parent
        spacing: Style.genericMarginsAndSpacing
        SpinBox {
            id: xBox
            width: (editor.width - Style.genericMarginsAndSpacing) / 2
            minimumValue: -1000000
            maximumValue: 1000000
            decimals: 2
            stepSize: editor.stepSize
            onEditingFinished: {
                editor.value = Qt.vector2d(value, editor.value.y);
                editor.editingFinished();
            }
        }
        SpinBox {
            id: yBox
            width: (editor.width - Style.genericMarginsAndSpacing) / 2
            minimumValue: -1000000
            maximumValue: 1000000
            decimals: 2
            stepSize: editor.stepSize
            onEditingFinished: {
                editor.value = Qt.vector2d(editor.value.x, value);
                editor.editingFinished();
            }
        }
    }
}
