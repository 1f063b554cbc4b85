import QtQuick 2.5
import QtQuick.Controls 1.4
import Qt.labs.settings 1.0
import Hueloom 2.0
import Hueloom.Controls 2.0

// Runs scripts in an interpreter of its own; the output area shows what they
// print and, when they raise, the traceback.
OberlineWindow {
    id: mainWindow
    title: qsTr("Script Editor")
    initialWidth: settings.width
    initialHeight: settings.height
    width: settings.width
    height: settings.height

    readonly property var canvasViewer: Arguments && Arguments.canvasViewer ? Arguments.canvasViewer : null
    readonly property alias interpreter: interpreter
    readonly property alias codeArea: codeArea
    readonly property alias outputArea: outputArea

    function setStatusBarTextToText(text) {}
    function setStatusBarText() {}

    Settings {
        id: settings
        category: "ScriptEditor"
        property real width: Style.sourceBrowserDefaultWidth
        property real height: Style.sourceBrowserDefaultHeight
        property string code: ""
        property real splitRatio: 0.5
    }
    PythonInterpreter {
        id: interpreter
    }

    function run() {
        settings.code = codeArea.text;
        interpreter.runString(codeArea.text);
    }
    function updateVariables() {
        if (!canvasViewer)
            return;
        if (canvasViewer.document)
            interpreter.addVariable("currentDocument", canvasViewer.document);
        else
            interpreter.delVariable("currentDocument");
        if (canvasViewer.currentSheet)
            interpreter.addVariable("currentSheet", canvasViewer.currentSheet);
        else
            interpreter.delVariable("currentSheet");
    }
    Connections {
        target: mainWindow.canvasViewer
        ignoreUnknownSignals: true
        function onDocumentChanged() { mainWindow.updateVariables(); }
        function onCurrentSheetChanged() { mainWindow.updateVariables(); }
    }

    Keys.onReturnPressed: run()
    Keys.onEscapePressed: WindowController.reject()

    SplitView {
        id: split
        anchors.fill: parent
        anchors.bottomMargin: buttons.height + 2 * Style.smallerMarginsAndSpacing
        orientation: Qt.Vertical
        TextArea {
            id: codeArea
            objectName: "codeArea"
            height: mainWindow.height * settings.splitRatio
            text: settings.code
            font.family: "monospace"
            font.pixelSize: Style.mediumFontPixelSize
        }
        TextArea {
            id: outputArea
            objectName: "outputArea"
            readOnly: true
            text: interpreter.stdOut ? interpreter.stdOut.data : ""
            font.family: "monospace"
            font.pixelSize: Style.smallFontPixelSize
            onTextChanged: Qt.callLater(function () { outputArea.cursorPosition = outputArea.length; })
        }
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Style.smallerMarginsAndSpacing
        spacing: Style.genericMarginsAndSpacing
        ObButton {
            objectName: "clearButton"
            text: qsTr("Clear output")
            onClicked: interpreter.stdOut.clear()
        }
        ObButton {
            objectName: "runButton"
            text: qsTr("Run")
            onClicked: mainWindow.run()
        }
    }
    Component.onCompleted: updateVariables()
    Component.onDestruction: {
        settings.width = mainWindow.width;
        settings.height = mainWindow.height;
        if (mainWindow.height > 0)
            settings.splitRatio = codeArea.height / mainWindow.height;
    }
}
