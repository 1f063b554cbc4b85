import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0
import Hueloom.Controls 2.0

// Asks the product-version service whether a newer version is out.
OberlineWindow {
    id: window
    title: qsTr("Check for updates")
    width: Style.updateWindowInitialWidth
    height: Style.updateWindowInitialHeight
    initialWidth: Style.updateWindowInitialWidth
    initialHeight: Style.updateWindowInitialHeight

    // The product's own service; ObProductVerUrl points elsewhere (tests, staging).
    property string serviceUrl: "https://updates.hueloom.example/version"
    property string downloadUrl: "https://updates.hueloom.example/download"
    readonly property string versionUrl: QtHelper.getEnvVariable("ObProductVerUrl", serviceUrl)
    readonly property string currentVersion: HueloomHelper.versionMajor + "." + HueloomHelper.versionMinor + "v"
                                             + HueloomHelper.versionRelease
    property bool checking: true
    property bool newerVersion: false
    property string message: qsTr("Checking for updates...")

    // Major, minor and release of an answer such as "2.2v4"; missing parts
    // take 1, 0 and 1.
    function parseVersion(text) {
        var parts = text.split(/[.v]/);
        var number = function (index, fallback) {
            var value = parseInt(parts[index], 10);
            return isNaN(value) ? fallback : value;
        };
        return [number(0, 1), number(1, 0), number(2, 1)];
    }
    function isNewer(found) {
        var current = [HueloomHelper.versionMajor, HueloomHelper.versionMinor, HueloomHelper.versionRelease];
        for (var i = 0; i < 3; ++i) {
            if (found[i] !== current[i])
                return found[i] > current[i];
        }
        return false;
    }
    function answered(status, text) {
        checking = false;
        if (status !== 200) {
            message = qsTr("We couldn't connect to The Oberline. Please check your connection.");
            return;
        }
        var answer = HueloomHelper.hmltToPlainText(text).trim();
        newerVersion = isNewer(parseVersion(answer));
        message = newerVersion ? qsTr("A newer version is available. You are on version ") + currentVersion
                                 + qsTr(". The new version is ") + answer
                               : qsTr("You're up to date!");
    }
    Component.onCompleted: {
        WindowController.minimumWidth = Style.updateWindowMinimalWidth;
        WindowController.minimumHeight = Style.updateWindowMinimalHeight;
        var request = new XMLHttpRequest();
        request.onreadystatechange = function () {
            if (request.readyState === XMLHttpRequest.DONE)
                window.answered(request.status, request.responseText);
        };
        request.open("GET", versionUrl);
        request.setRequestHeader("Content-Type", "text/plain");
        request.send();
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 2 * Style.genericMarginsAndSpacing
        spacing: Style.genericMarginsAndSpacing
        Text {
            objectName: "message"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: Style.mediumFontPixelSize
            text: window.message
        }
        ProgressBar {
            objectName: "progress"
            width: parent.width
            indeterminate: true
            visible: window.checking
        }
    }
    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Style.genericMarginsAndSpacing
        spacing: Style.genericMarginsAndSpacing
        ObButton {
            objectName: "getUpdateButton"
            text: qsTr("Get Update")
            visible: window.newerVersion
            onClicked: {
                Qt.openUrlExternally(window.downloadUrl);
                WindowController.reject();
            }
        }
        ObButton {
            objectName: "closeButton"
            text: qsTr("Close")
            onClicked: WindowController.reject()
        }
    }
}
