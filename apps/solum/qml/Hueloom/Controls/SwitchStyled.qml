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
            objectName: "switchKnob"
            implicitWidth: Style.switchHandleWidth
            implicitHeight: Style.switchHandleHeight
            radius: Style.switchHandleRadius
            color: Style.switchHandleColor
            border.width: Style.switchHandleBorderWidth
            border.color: control.checked ? Style.switchValueTrueColor : Style.switchValueFalseColor
        }
        // The knob of a hidden switch goes straight to its place: each step
        // of its slide would draw the whole window again, and the popovers
        // made ahead set their switches while hidden.
        panel: Item {
            implicitWidth: Math.round(grooveLoader.width + padding.left + padding.right)
            implicitHeight: grooveLoader.implicitHeight + padding.top + padding.bottom
            property var __handle: handleLoader
            property int min: padding.left
            property int max: grooveLoader.width - handleLoader.width - padding.right
            Loader {
                id: grooveLoader
                x: padding.left
                y: padding.top
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: groove
                Loader {
                    id: handleLoader
                    z: 1
                    x: control.checked ? max : min
                    anchors.top: grooveLoader.top
                    anchors.bottom: grooveLoader.bottom
                    anchors.topMargin: padding.top
                    anchors.bottomMargin: padding.bottom
                    Behavior on x {
                        enabled: handleLoader.status === Loader.Ready && control.visible
                        NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
                    }
                    sourceComponent: handle
                }
            }
        }
    }
}
