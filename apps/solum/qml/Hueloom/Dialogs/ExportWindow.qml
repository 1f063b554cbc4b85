import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Dialogs 1.2
import Qt.labs.settings 1.0
import Hueloom 2.0
import Hueloom.Controls 2.0
import "ExportWindow.js" as ExportNames

// Asks what to export, where and under which name; the answer goes back as
// the window controller's result.
OberlineWindow {
    id: window
    title: Arguments && Arguments.Title ? Arguments.Title : qsTr("Export")
    initialWidth: settings.width
    // As high as its fields and buttons, which change with the format.
    initialHeight: Math.ceil(fields.implicitHeight + buttons.height + 3 * Style.genericMarginsAndSpacing)
    width: settings.width

    readonly property string platform: Qt.platform.os
    readonly property var formats: exportType.currentIndex === 0
                                    ? ["*.bmp", "*.jpg", "*.pdf", "*.png", "*.tif", "*.tiff"]
                                    : ["*.png", "*.tif", "*.tiff"]
    readonly property int nameCheck: ExportNames.checkFileName(fileName.text, platform)
    readonly property bool folderExists: QtHelper.isPathADirectory(outputFolder.text)
    readonly property bool canExport: folderExists && fileName.text !== ""
                                      && nameCheck !== ExportNames.Forbidden && format.currentIndex >= 0

    Settings {
        id: settings
        category: "ExportWindow"
        property real width: Style.exportWindowWidth
        property real height: Style.exportWindowHeight
        property string outputPath: ""
        property string fileNamePattern: "{Project}"
        property string format: ""
        property int compressionQuality: 100
        property int exportState: 0
        property int exportMode: 0
    }

    function storeSettings() {
        settings.outputPath = outputFolder.text;
        settings.fileNamePattern = fileName.text;
        settings.format = format.currentIndex >= 0 ? formats[format.currentIndex] : "";
        settings.compressionQuality = compression.value;
        settings.exportState = exportState.currentIndex;
        settings.exportMode = exportType.currentIndex;
    }
    function exportNow() {
        if (!canExport)
            return;
        var chosen = format.currentIndex >= 0 ? formats[format.currentIndex] : "";
        storeSettings();
        WindowController.resultObject = {
            "FileName": fileName.text,
            "OutputPath": outputFolder.text,
            "Extension": chosen.replace("*.", ""),
            "ExportState": exportState.currentIndex,
            "ExportMode": exportType.currentIndex,
            "CompressionQuality": compression.value
        };
        WindowController.accept();
    }
    function insertToken(name) {
        fileName.insert(fileName.cursorPosition, "{" + name + "}");
        fileName.forceActiveFocus();
    }
    // PNG, which every export type offers, stands in for a format that was
    // never stored or that the current type does not offer.
    function selectStoredFormat() {
        var stored = formats.indexOf(settings.format);
        format.currentIndex = stored >= 0 ? stored : formats.indexOf("*.png");
    }
    Component.onDestruction: storeSettings()
    // Kept, since the window's arguments go once it is shown.
    property string projectFolder: ""
    Component.onCompleted: projectFolder = Arguments && Arguments.ProjectFolder ? Arguments.ProjectFolder : ""

    // The chooser starts in the typed folder, else in the project's, else at
    // home: never wherever the program happened to start.
    function chooserStart() {
        if (folderExists)
            return outputFolder.text;
        return QtHelper.isPathADirectory(projectFolder) ? projectFolder : "";
    }
    function browseFolder() {
        var start = chooserStart();
        if (start === "")
            start = QtHelper.urlToLocalFile(homeFolder.shortcuts.home);
        var chosen = QtHelper.directoryDialog(null, qsTr("Choose an Output Folder"), start);
        if (chosen !== "")
            outputFolder.text = chosen;
    }

    // Never shown: it names the user's home folder.
    FileDialog { id: homeFolder }

    Column {
        id: fields
        anchors.fill: parent
        anchors.margins: Style.genericMarginsAndSpacing
        spacing: Style.propertyRowSpacing

        PropertyLabel { text: qsTr("Project Export State") }
        ComboBoxStyled {
            id: exportState
            objectName: "exportState"
            width: parent.width
            model: [qsTr("Current State"), qsTr("Stored Variations"), qsTr("All Variations")]
            currentIndex: settings.exportState
        }
        PropertyLabel { text: qsTr("Export Type") }
        ComboBoxStyled {
            id: exportType
            objectName: "exportType"
            width: parent.width
            model: [qsTr("Flattened"), qsTr("Layered"), qsTr("Variant Sources")]
            currentIndex: settings.exportMode
        }
        // Why Export stays disabled, in the label's own line so that the
        // fields below keep their places.
        PropertyLabel {
            objectName: "outputFolderLabel"
            text: outputFolder.text !== "" && !window.folderExists
                  ? qsTr("Output Folder: this folder does not exist") : qsTr("Output Folder")
            color: outputFolder.text !== "" && !window.folderExists ? "#c0392b" : Style.propertyLabelColor
        }
        Row {
            width: parent.width
            spacing: Style.smallerMarginsAndSpacing
            TextFieldStyled {
                id: outputFolder
                objectName: "outputFolder"
                width: parent.width - browse.width - parent.spacing
                textColor: Style.exportWindowFieldTextColor
                text: QtHelper.isPathADirectory(settings.outputPath) ? settings.outputPath : ""
            }
            ObButton {
                id: browse
                objectName: "browseButton"
                text: qsTr("Browse")
                onClicked: window.browseFolder()
            }
        }
        PropertyLabel { text: qsTr("Output File Name") }
        TextFieldStyled {
            id: fileName
            objectName: "fileName"
            width: parent.width
            textColor: Style.exportWindowFieldTextColor
            text: settings.fileNamePattern
        }
        Text {
            objectName: "nameMessage"
            width: parent.width
            wrapMode: Text.WordWrap
            visible: text !== ""
            height: visible ? implicitHeight : 0
            font.pixelSize: Style.smallFontPixelSize
            color: window.nameCheck === ExportNames.Forbidden ? "#c0392b" : "#9a7d0a"
            text: window.nameCheck === ExportNames.Forbidden
                  ? qsTr("ERROR: Given file name contains forbidden characters for current platform.")
                  : window.nameCheck === ExportNames.NotPortable
                    ? qsTr("WARNING: Given file name contains characters that might not be supported on other platforms.")
                    : ""
        }
        Repeater {
            objectName: "tokenRows"
            model: [ExportNames.firstTokenRow, ExportNames.secondTokenRow(exportState.currentIndex, exportType.currentIndex)]
            Row {
                spacing: Style.smallerMarginsAndSpacing
                Repeater {
                    model: modelData
                    ObButton {
                        objectName: "token" + modelData
                        text: modelData
                        onClicked: window.insertToken(modelData)
                    }
                }
            }
        }
        PropertyLabel { text: qsTr("Output Format") }
        ComboBoxStyled {
            id: format
            objectName: "format"
            width: parent.width
            model: window.formats
            // The combo picks its first entry for a new list; the stored
            // format is chosen once it has, or none when it is not offered.
            onModelChanged: Qt.callLater(window.selectStoredFormat)
            Component.onCompleted: window.selectStoredFormat()
        }
        PropertyLabel {
            text: qsTr("Compression")
            visible: compression.visible
        }
        SpinBox {
            id: compression
            objectName: "compression"
            minimumValue: 10
            maximumValue: 100
            decimals: 0
            suffix: "%"
            width: Style.exportWindowCompressionWidth
            value: settings.compressionQuality
            visible: format.currentIndex >= 0
                     && (window.formats[format.currentIndex] === "*.png" || window.formats[format.currentIndex] === "*.jpg")
        }
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Style.genericMarginsAndSpacing
        spacing: Style.genericMarginsAndSpacing
        ObButton {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            onClicked: WindowController.reject()
        }
        ObButton {
            objectName: "exportButton"
            text: qsTr("Export")
            enabled: window.canExport
            onClicked: window.exportNow()
        }
    }
}
