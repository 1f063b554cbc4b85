import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0
import "../Scripts/Dialogs.js" as Dialogs

BaseMenu {
    id: menu
    title: qsTr("&Brookholds")
    visible: canvasMode
    readonly property var project: viewer.controller ? viewer.controller.project : null

    MenuItem {
        objectName: "sourceBrowser"
        text: qsTr("&Source Browser")
        shortcut: "Ctrl+'"
        enabled: menu.canvasMode
        onTriggered: menu.defer(function () { Dialogs.openBrookholdsBrowser(); })
    }
    MenuItem {
        objectName: "manageBrokenBrookholds"
        text: qsTr("&Manage Broken Brookholds...")
        enabled: menu.canvasMode
        onTriggered: menu.defer(function () { Dialogs.openBrokenHandlesManager(); })
    }
    MenuSeparator { }
    MenuItem {
        objectName: "cleanupOnSave"
        text: qsTr("Cleanup Unused Assets on Save")
        checkable: true
        checked: mainWindow.cleanupUnusedAssetsOnSave
        enabled: menu.canvasMode
        onToggled: mainWindow.cleanupUnusedAssetsOnSave = checked
    }
    MenuItem {
        objectName: "cleanupNow"
        text: qsTr("Cleanup Unused Assets Now")
        enabled: menu.canvasMode
        onTriggered: {
            if (!menu.project)
                return;
            var project = menu.project;
            menu.inMacro(qsTr("Cleanup Unused Assets"), function () {
                menu.viewer.copiedItems = null;
                HueloomHelper.cleanUpUnusedAssets(project);
            });
        }
    }
    MenuItem {
        objectName: "removeBrokenLinks"
        text: qsTr("Remove broken links")
        enabled: menu.canvasMode
        onTriggered: {
            if (!menu.project)
                return;
            var project = menu.project;
            menu.inMacro(qsTr("Remove broken links"), function () { HueloomHelper.removeBrokenLinks(project); });
        }
    }
}
