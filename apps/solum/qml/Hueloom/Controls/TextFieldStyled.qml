import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import Hueloom 2.0

TextField {
    id: field
    property bool isAcceptableInput: acceptableInput
    property bool isUndesirableInput: false
    style: TextFieldStyle {
        textColor: control.enabled ? Style.valueTextColor : Style.slideFloatControlDisabled
        background: Rectangle {
            radius: Style.slideFloatControlRadius
            border.width: Style.slideFloatControlBorderWidth
            border.color: control.activeFocus ? Style.secondaryHighlightColor : Style.slideFloatControlBorderColor
            color: !field.isAcceptableInput ? Style.slideFloatControlBorderColorInvalid
                                            : field.isUndesirableInput ? Style.slideFloatControlBGColorUndesirable
                                                                       : Style.slideFloatControlBGColor
        }
    }
}
