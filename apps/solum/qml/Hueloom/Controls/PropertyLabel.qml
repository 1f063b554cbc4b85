import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0

Label {
    color: Style.propertyLabelColor
    font.pixelSize: Style.propertyLabelFontPixelSize
    renderType: Text.QtRendering
}
