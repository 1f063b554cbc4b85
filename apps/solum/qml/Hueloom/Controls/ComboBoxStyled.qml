import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import Hueloom 2.0

ComboBox {
    id: combo
    property bool isAcceptableInput: acceptableInput
    height: Style.comboBoxHeight
    opacity: enabled ? 1.0 : 0.5
    style: ComboBoxStyle {
        id: comboStyle
        textColor: combo.editable ? (control.enabled ? Style.valueTextColor : Style.slideFloatControlDisabled)
                                  : (control.enabled ? Style.valueTextColor : Style.comboBoxTextColorDisabled)
        font.pixelSize: Style.comboBoxTextSize
        label: Item {
            implicitWidth: labelText.implicitWidth
            clip: true
            Text {
                id: labelText
                anchors.fill: parent
                anchors.leftMargin: Style.comboBoxTextLeftMargin
                anchors.rightMargin: Style.comboBoxTextRightMargin
                verticalAlignment: Text.AlignVCenter
                text: control.currentText
                font.pixelSize: Style.comboBoxTextSize
                color: comboStyle.textColor
                elide: Text.ElideRight
            }
        }
        background: Item {
            implicitWidth: Math.round(4.5 * labelMetrics.height)
            implicitHeight: Math.max(25, Math.round(1.2 * labelMetrics.height))
            TextMetrics { id: labelMetrics; font.pixelSize: Style.comboBoxTextSize; text: "X" }
            Rectangle {
                anchors.fill: parent
                anchors.bottomMargin: control.pressed ? 0 : -1
                color: "#10000000"
                radius: Style.slideFloatControlRadius
            }
            Rectangle {
                anchors.fill: parent
                radius: Style.slideFloatControlRadius
                border.width: Style.slideFloatControlBorderWidth
                border.color: control.activeFocus ? Style.secondaryHighlightColor : Style.slideFloatControlBorderColor
                gradient: Gradient {
                    GradientStop { position: 0; color: control.pressed ? "#bababa" : "#fefefe" }
                    GradientStop { position: 1; color: control.pressed ? "#ccc" : "#e3e3e3" }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: Style.slideFloatControlRadius
                color: !combo.isAcceptableInput ? Style.slideFloatControlBorderColorInvalid
                                                : control.activeFocus ? "#47b" : "white"
                opacity: control.hovered || control.activeFocus ? 0.1 : 0
                Behavior on opacity { NumberAnimation { duration: 100 } }
            }
            // The down arrow of the base style, drawn here so it needs no file on disk.
            Canvas {
                visible: control.__popup !== undefined && control.__popup !== null
                width: 8
                height: 5
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 6
                opacity: control.enabled ? 0.6 : 0.3
                onPaint: {
                    var ctx = getContext("2d");
                    ctx.reset();
                    ctx.fillStyle = "black";
                    ctx.beginPath();
                    ctx.moveTo(0, 0);
                    ctx.lineTo(width, 0);
                    ctx.lineTo(width / 2, height);
                    ctx.closePath();
                    ctx.fill();
                }
            }
        }
    }
}
