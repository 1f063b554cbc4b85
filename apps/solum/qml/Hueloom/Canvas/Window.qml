import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.1
import Hueloom 2.0

// The canvas editor window: the canvas itself comes with the editor; until
// then the window shows the program and its recent projects.
Rectangle {
    id: root
    objectName: "canvasWindow"
    color: Style.windowColor
    implicitWidth: 1280
    implicitHeight: 720

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        Label {
            objectName: "title"
            text: "Hueloom"
            color: Style.accentColor
            font.pixelSize: 48
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "version"
            text: "Version " + HueloomHelper.versionMajor + "." + HueloomHelper.versionMinor + "v"
                  + HueloomHelper.versionRelease + "  (" + HueloomHelper.buildNumber + ")"
            color: Style.textColor
            Layout.alignment: Qt.AlignHCenter
        }
        Repeater {
            model: HueloomHelper.recentProjects
            Label {
                text: modelData
                visible: modelData !== ""
                color: Style.textColor
            }
        }
    }
}
