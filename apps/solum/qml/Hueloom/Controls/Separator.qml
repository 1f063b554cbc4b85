import QtQuick 2.5
import Hueloom 2.0

Item {
    property real topMargin: 0
    property real bottomMargin: 0
    x: Style.genericMarginsAndSpacing
    width: parent ? parent.width - 2 * Style.genericMarginsAndSpacing : 0
    height: topMargin + Style.separatorSize + Style.separatorShadowOffset + bottomMargin
    Rectangle {
        y: parent.topMargin
        width: parent.width
        height: Style.separatorSize
        color: Style.separatorMainColor
    }
    Rectangle {
        y: parent.topMargin + Style.separatorShadowOffset
        width: parent.width
        height: Style.separatorShadowSize
        color: Style.separatorShadowColor
        z: -1
    }
}
