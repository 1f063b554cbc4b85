import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Scripts 2.0

// The hint line under an overlay dialog's panel, cycled for ever. It ends
// above bottomLimit, where the window keeps its tool bar: the panel moves up
// to make room, and a hint longer than its area takes a smaller font.
Text {
    id: hint
    objectName: "hint"
    property real areaHeight: 0
    property real spacing: 0
    property real bottomLimit: parent ? parent.height : 0
    // Where the panel may rise to (below the window's menu bar).
    property real topLimit: 0
    // How far the panel, centred in the dialog, moves up so that the hint's
    // area ends at bottomLimit; never past topLimit and its margin.
    function panelOffset(panelHeight) {
        var dialogHeight = parent ? parent.height : 0;
        var free = (dialogHeight - panelHeight) / 2;
        var needed = bottomLimit - free - panelHeight - spacing - areaHeight;
        return Math.min(0, Math.max(needed, topLimit + Style.genericMarginsAndSpacing - free));
    }
    anchors.topMargin: spacing
    height: Math.max(0, Math.min(areaHeight, bottomLimit - y))
    // What even the smallest font cannot fit is elided, off the tool bar.
    elide: fittedPixelSize <= Style.smallFontPixelSize ? Text.ElideRight : Text.ElideNone
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.WordWrap
    textFormat: Text.StyledText
    color: "#aaa"
    font.family: "Helvetica"
    font.weight: Font.Light
    font.pixelSize: fittedPixelSize
    lineHeight: Style.hintsLineHeight
    property real fittedPixelSize: Style.newHintsTextSize
    function refit() { fittedPixelSize = Style.newHintsTextSize; }
    onTextChanged: refit()
    onWidthChanged: refit()
    onHeightChanged: refit()
    // Later, not while the font's own binding lays the text out.
    function shrinkToFit() { BackgroundHints.shrinkToFit(hint, Style.smallFontPixelSize); }
    onContentHeightChanged: Qt.callLater(shrinkToFit)
    onLinkActivated: Qt.openUrlExternally(link)
    // The lines stand on a card of the panel's colours: over a sheet they
    // read as the dialog's own and hide no more than the card.
    Rectangle {
        objectName: "hintCard"
        z: -1
        width: Math.min(hint.width, hint.contentWidth) + 2 * Style.genericMarginsAndSpacing
        height: Math.min(hint.height, hint.contentHeight) + 2 * Style.smallerMarginsAndSpacing
        x: (hint.width - width) / 2
        y: -Style.smallerMarginsAndSpacing
        visible: hint.text !== ""
        color: Style.popoverColor
        border.color: Style.popoverBorderColor
        radius: Style.genericCornerRadius
    }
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
