import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Scripts 2.0
import Hueloom.Canvas 2.0
import "CanvasMenu.js" as CanvasMenuJs
import "../Scripts/Dialogs.js" as Dialogs

BaseMenu {
    id: menu
    title: qsTr("&Document")
    readonly property var project: viewer.controller ? viewer.controller.project : null
    readonly property var documentsFolder: project ? CanvasMenuJs.resourceOfHandle(project.documentsDirectory) : null
    property int documentCount: 0

    // Embedded documents do not count.
    function recount() {
        if (!project) {
            documentCount = 0;
            return;
        }
        var filter = BrookholdHelper.createResourceFilterArgsPtr([ResourceTypes.CanvasDocument], false);
        documentCount = BrookholdHelper.countFilteredResources(project.documentsDirectory, filter);
    }
    onProjectChanged: recount()
    property Connections folderFollower: Connections {
        target: menu.documentsFolder
        ignoreUnknownSignals: true
        function onChildrenChanged() { menu.recount() }
    }
    property Connections documentFollower: Connections {
        target: menu.viewer
        function onDocumentChanged() { menu.recount() }
    }
    visible: canvasMode && documentCount > 1

    MenuItem {
        objectName: "addDocument"
        text: qsTr("Add Document")
        enabled: menu.isProjectOpened
        onTriggered: menu.defer(function () {
            Dialogs.openDialog(mainWindow.newDialogComponent, CanvasMenuJs.onDocumentCreationAccepted, null,
                               qsTr("Add Document"));
        })
    }
    MenuItem {
        objectName: "duplicateDocument"
        text: qsTr("Duplicate Current Document")
        enabled: menu.isDocumentOpened
        onTriggered: CanvasMenuJs.duplicateCurrentDocument()
    }
    MenuItem {
        objectName: "deleteDocument"
        text: qsTr("Delete Current Document")
        enabled: menu.isDocumentOpened
        onTriggered: {
            if (menu.documentCount > 1)
                ResourceUtils.removeNodes([menu.viewer.documentHandle]);
        }
    }
    MenuItem {
        objectName: "previousDocument"
        text: qsTr("Previous Document")
        enabled: menu.isDocumentOpened
        onTriggered: CanvasMenuJs.selectNextDocument(-1)
    }
    MenuItem {
        objectName: "nextDocument"
        text: qsTr("Next Document")
        enabled: menu.isDocumentOpened
        onTriggered: CanvasMenuJs.selectNextDocument(1)
    }
}
