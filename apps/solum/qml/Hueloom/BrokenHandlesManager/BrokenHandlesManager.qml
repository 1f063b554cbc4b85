import QtQuick 2.5
import QtQuick.Dialogs 1.2
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0

// Lists the repositories of a canvas project whose folders cannot be found
// and points each at a folder the user chooses.
OberlineWindow {
    id: window
    objectName: "brokenHandlesManager"
    title: qsTr("Manage Broken Brookholds")
    width: 448 * Style.pixelRatio
    height: 412 * Style.pixelRatio
    initialWidth: 448 * Style.pixelRatio
    initialHeight: 412 * Style.pixelRatio
    color: "white"

    property var project: Arguments && Arguments.Project ? Arguments.Project : null
    property bool areThereAnyBrokenSources: false
    property bool wereAnyBrookholdsFixed: false
    // The repository resources of the rows, by row.
    property var repositories: []
    property int rowToFix: -1
    readonly property real scale: Style.pixelRatio

    Component.onCompleted: {
        if (WindowController) {
            WindowController.minimumWidth = initialWidth;
            WindowController.minimumHeight = initialHeight;
        }
        updateModel();
    }

    function resourceOf(sp) {
        return sp ? HueloomHelper.getObject(sp) : null;
    }

    function finalTarget(resource) {
        return resource ? resourceOf(resource.referenceFinalTarget()) : null;
    }

    function isBroken(resource) {
        var target = finalTarget(resource);
        return !!target && target.isRepository() && target.isMisconfigured();
    }

    // Repositories among the project directory's children that belong to
    // the project itself (not shared ones) and report a missing folder.
    function findMissingRepositories(project) {
        var found = [];
        if (!project)
            return found;
        var directory = resourceOf(BrookholdHelper.getResourceSPFromHandle(project.projectDirectory));
        if (!directory)
            return found;
        var children = directory.children;
        for (var i = 0; i < children.length; ++i) {
            var child = children[i];
            if (!child)
                continue;
            if (resourceOf(child.repository) !== directory)
                continue;
            if (isBroken(child) && found.indexOf(child) < 0)
                found.push(child);
        }
        return found;
    }

    function updateModel() {
        if (rowsModel.count === 0) {
            var missing = findMissingRepositories(project);
            var kept = [];
            for (var i = 0; i < missing.length; ++i) {
                rowsModel.append({
                    name: QtHelper.fileGetBaseName(missing[i].name),
                    longName: missing[i].name,
                    resourceHandlePtr: BrookholdHelper.createResourceHandlePtr(missing[i].absoluteStringId),
                    isBroken: true
                });
                kept.push(missing[i]);
            }
            repositories = kept;
            areThereAnyBrokenSources = missing.length > 0;
            return;
        }
        var anyFixed = false;
        var anyBroken = false;
        for (var row = 0; row < rowsModel.count; ++row) {
            var resource = repositories[row];
            // A row whose reference has no final target stays as it is.
            if (resource && finalTarget(resource))
                rowsModel.setProperty(row, "isBroken", isBroken(resource));
            if (rowsModel.get(row).isBroken)
                anyBroken = true;
            else
                anyFixed = true;
        }
        wereAnyBrookholdsFixed = anyFixed;
        areThereAnyBrokenSources = anyBroken;
    }

    // The chosen folder for one row: the target keeps its old folder as its
    // name and looks in the new one.
    function fixRow(row, folderUrl) {
        var target = finalTarget(repositories[row]);
        if (!target)
            return;
        var provider = target.assetPtr;
        if (provider && provider.directoryPath !== undefined) {
            target.name = provider.directoryPath;
            provider.directoryPath = QtHelper.urlToLocalFile(folderUrl);
        }
        BrookholdManager.save();
        updateModel();
    }

    FileDialog {
        id: folderDialog
        title: qsTr("Choose source...")
        selectFolder: true
        selectMultiple: false
        onAccepted: window.fixRow(window.rowToFix, folderDialog.fileUrl)
    }

    Text {
        id: message
        objectName: "message"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 24 * window.scale
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 18 * window.scale
        text: window.areThereAnyBrokenSources ? qsTr("The following Brookholds can not be found")
                                              : qsTr("There are no missing Brookholds")
    }
    StatusMark {
        id: headerMark
        objectName: window.areThereAnyBrokenSources ? "warningIcon" : "greenTick"
        anchors.top: message.bottom
        anchors.topMargin: 12 * window.scale
        anchors.horizontalCenter: parent.horizontalCenter
        broken: window.areThereAnyBrokenSources
        size: 40 * window.scale
    }

    Item {
        id: listArea
        objectName: "listArea"
        visible: rowsModel.count > 0
        anchors.top: headerMark.bottom
        anchors.bottom: footer.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 24 * window.scale

        Rectangle {
            id: listHeader
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: 30 * window.scale
            border.width: 2 * window.scale
            border.color: "#979797"
            color: "#f4f5f8"
            Text {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.leftMargin: 10 * window.scale
                font.pixelSize: 16 * window.scale
                font.bold: true
                text: qsTr("Brookholds")
            }
        }
        Rectangle {
            anchors.top: listHeader.bottom
            anchors.topMargin: -2 * window.scale
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            border.width: 2 * window.scale
            border.color: "#979797"
            ListView {
                id: rows
                objectName: "rows"
                anchors.fill: parent
                anchors.margins: 2 * window.scale
                clip: true
                model: ListModel { id: rowsModel }
                delegate: Item {
                    objectName: "row" + index
                    width: rows.width
                    height: 30 * window.scale
                    property bool broken: model.isBroken
                    StatusMark {
                        id: rowMark
                        anchors.left: parent.left
                        anchors.leftMargin: 8 * window.scale
                        anchors.verticalCenter: parent.verticalCenter
                        broken: model.isBroken
                        size: 18 * window.scale
                    }
                    Text {
                        objectName: "name"
                        anchors.left: rowMark.right
                        anchors.leftMargin: 8 * window.scale
                        anchors.right: fixLink.left
                        anchors.rightMargin: 8 * window.scale
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideMiddle
                        font.pixelSize: 14 * window.scale
                        text: model.name
                        MouseAreaWithTooltip {
                            anchors.fill: parent
                            tooltipWindow: window.tooltipWindow
                            tooltip: model.longName
                        }
                    }
                    Text {
                        id: fixLink
                        objectName: "fixLink"
                        visible: model.isBroken
                        anchors.right: parent.right
                        anchors.rightMargin: 10 * window.scale
                        anchors.verticalCenter: parent.verticalCenter
                        font.pixelSize: 14 * window.scale
                        font.underline: true
                        color: "#49c5c1"
                        text: qsTr("Fix")
                        MouseAreaWithTooltip {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            tooltipWindow: window.tooltipWindow
                            tooltip: qsTr("Click to choose new Brookhold")
                            onClicked: {
                                window.rowToFix = index;
                                folderDialog.open();
                            }
                        }
                    }
                }
            }
        }
    }

    Row {
        id: footer
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 24 * window.scale
        spacing: 12 * window.scale
        Rectangle {
            objectName: "closeButton"
            width: 92 * window.scale
            height: 28 * window.scale
            radius: 20 * window.scale
            color: "#e0e3ea"
            Text {
                anchors.centerIn: parent
                font.pixelSize: 16 * window.scale
                text: qsTr("Close")
            }
            MouseArea {
                anchors.fill: parent
                onClicked: WindowController.accept()
            }
        }
        Rectangle {
            objectName: "doneButton"
            width: 92 * window.scale
            height: 28 * window.scale
            radius: 20 * window.scale
            color: "#a4e2e0"
            Text {
                objectName: "doneLabel"
                anchors.centerIn: parent
                font.pixelSize: 16 * window.scale
                color: window.wereAnyBrookholdsFixed ? "black" : "#d2f1f0"
                text: qsTr("Done")
            }
            MouseArea {
                anchors.fill: parent
                onClicked: if (window.wereAnyBrookholdsFixed) WindowController.accept()
            }
        }
    }
}
