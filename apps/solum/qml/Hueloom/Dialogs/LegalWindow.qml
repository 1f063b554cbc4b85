import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0

OberlineWindow {
    id: window
    title: qsTr("Hueloom") + " " + qsTr("Copyright (C) The Oberline. All rights reserved.")
    width: Style.legalWindowInitialWidth
    height: Style.legalWindowInitialHeight
    initialWidth: Style.legalWindowInitialWidth
    initialHeight: Style.legalWindowInitialHeight

    Text {
        objectName: "notice"
        anchors.fill: parent
        anchors.margins: Style.genericMarginsAndSpacing
        anchors.bottomMargin: closeButton.height + 2 * Style.genericMarginsAndSpacing
        wrapMode: Text.WordWrap
        font.pixelSize: Style.mediumFontPixelSize
        text: qsTr("This program uses the Qt toolkit, copyright (C) The Qt Company Ltd and other contributors, "
                   + "under the GNU Lesser General Public License version 3.")
    }
    ObButton {
        id: closeButton
        objectName: "closeButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Style.genericMarginsAndSpacing
        text: qsTr("Close")
        onClicked: WindowController.reject()
    }
}
