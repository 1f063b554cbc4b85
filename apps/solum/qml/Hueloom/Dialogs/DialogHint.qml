import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Scripts 2.0

// The hint line under an overlay dialog's panel, cycled for ever.
Text {
    id: hint
    objectName: "hint"
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.WordWrap
    textFormat: Text.StyledText
    color: "#aaa"
    font.family: "Helvetica"
    font.weight: Font.Light
    font.pixelSize: Style.newHintsTextSize
    lineHeight: Style.hintsLineHeight
    onLinkActivated: Qt.openUrlExternally(link)
    SequentialAnimation {
        id: cycle
        loops: Animation.Infinite
        NumberAnimation { target: hint; property: "opacity"; to: 0; duration: 250 }
        ScriptAction { script: hint.text = BackgroundHints.getNextHint() }
        NumberAnimation { target: hint; property: "opacity"; to: 1; duration: 250 }
        PauseAnimation { duration: 8000 }
    }
    Component.onCompleted: {
        BackgroundHints.loadHintsFromFile();
        cycle.start();
    }
}
