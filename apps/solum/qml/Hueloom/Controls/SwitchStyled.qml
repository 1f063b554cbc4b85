import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import Hueloom 2.0

Switch {
    id: control
    property string tooltip
    width: parent ? parent.width : implicitWidth
    height: Style.switchHeight
    checked: true
    opacity: enabled ? 1.0 : 0.5
    style: SwitchStyle {
        groove: Rectangle {
            implicitWidth: Style.switchGrooveWidth
            implicitHeight: Style.switchGrooveHeight
            radius: Style.switchGrooveRadius
            color: control.checked ? Style.switchValueTrueColor : Style.switchValueFalseColor
            border.width: control.activeFocus ? 1 : 0
            border.color: control.checked ? Style.switchValueFalseColor : Style.switchValueTrueColor
        }
        handle: Rectangle {
            implicitWidth: Style.switchHandleWidth
            implicitHeight: Style.switchHandleHeight
            radius: Style.switchHandleRadius
            color: Style.switchHandleColor
            border.width: Style.switchHandleBorderWidth
            border.color: control.checked ? Style.switchValueTrueColor : Style.switchValueFalseColor
        }
    }
}
