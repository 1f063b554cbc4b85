import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import Hueloom 2.0

Button {
    id: button
    property font font
    property Item textLabel: null

    font.pixelSize: Style.buttonFontPixelSize
    opacity: enabled ? 1.0 : 0.5
    style: ButtonStyle {
        background: Rectangle {
            implicitWidth: button.textLabel ? button.textLabel.contentWidth + Style.genericMarginsAndSpacing : 0
            implicitHeight: button.textLabel ? button.textLabel.contentHeight + Style.smallerMarginsAndSpacing : 0
            radius: Style.buttonRadius
            border.width: Style.buttonBorderWidth
            border.color: button.activeFocus ? Style.secondaryHighlightColor : Style.buttonBorderColor
            color: Style.buttonBGColor
        }
        label: Text {
            text: control.text
            font: button.font
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: control.enabled ? Style.buttonTextColor : Style.buttonTextDisabledColor
            Component.onCompleted: button.textLabel = this
        }
    }
}
