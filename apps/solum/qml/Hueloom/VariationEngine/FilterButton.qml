import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0

PropertyButton {
    id: button
    readonly property int kMinusButtonType: 1
    readonly property int kPlusButtonType: 2
    property int type: kMinusButtonType

    width: Style.filterButtonWidth
    height: Style.filterButtonWidth
    radius: width / 2
    imageMargins: Style.filterButtonIconMargin
    sourceNormal: type === kPlusButtonType ? "addButton.png" : "removeButton.png"
    sourceDown: sourceNormal
    color: isPressed ? Style.filterButtonClickedColor
                     : containsMouse ? Style.filterButtonHoveredColor : Style.filterButtonBackgroundColor
}
