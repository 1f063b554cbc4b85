import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4

Button {
    id: button
    property color bgColor: "transparent"
    style: ButtonStyle {
        background: Rectangle {
            implicitWidth: control.height
            implicitHeight: control.height
            color: button.bgColor
        }
    }
    MouseArea {
        anchors.fill: parent
        propagateComposedEvents: true
        onClicked: {
            button.clicked();
            mouse.accepted = false;
        }
    }
}
