import QtQuick 2.5
import QtQuick.Controls 1.4
import Qt.labs.settings 1.0
import Hueloom 2.0
import "../Scripts/Dialogs.js" as Dialogs

BaseMenu {
    id: menu
    title: qsTr("&Help")

    // Where the installation's pages are; an installation may set its own.
    Settings {
        id: addresses
        category: "Help"
        property string websiteUrl: "https://www.hueloom.example/"
        property string documentationUrl: "https://docs.hueloom.example/"
        property string forumUrl: "https://forum.hueloom.example/"
    }

    // Without a browser to show a page, the user is given its address.
    function openPage(address) {
        if (!Qt.openUrlExternally(address))
            mainWindow.canvasMenu.messageDialog.showMessage(
                qsTr("No Web Browser"), qsTr("No web browser could be opened. The page is at:\n%1").arg(address), false);
    }

    Menu {
        objectName: "developerTools"
        title: qsTr("Developer Tools")
        visible: HueloomHelper.isDebugBuild === true
        MenuItem {
            objectName: "scriptEditor"
            text: qsTr("Script Editor")
            onTriggered: menu.defer(function () {
                WindowController.openQmlWindow("Hueloom/PythonEditor/PythonWindow.qml",
                                               { "canvasViewer": menu.viewer }, true, false);
            })
        }
        MenuItem {
            objectName: "addPerfCounter"
            text: qsTr("Add Perf Counter")
            shortcut: "Ctrl+Shift+P"
            onTriggered: {
                // From where the window itself came: the resources or the QML folder.
                var component = Qt.createComponent(HueloomHelper.qmlPathSlashed()
                                                   + "Hueloom/Controls/PerfCounterPanel.qml");
                if (component.status === Component.Ready)
                    component.createObject(mainWindow.performanceGrid);
            }
        }
        MenuItem {
            objectName: "forgetCachedTextures"
            text: qsTr("Forget cached textures")
            onTriggered: HueloomHelper.clearTextureCache()
        }
    }
    // The 3D editor's own pages, which are its settings.
    MenuItem {
        objectName: "slxUserGuide"
        text: qsTr("User Guide")
        visible: menu.slxMode
        onTriggered: menu.defer(function () {
            if (WindowController.slxEditor)
                WindowController.slxEditor.helpUserGuide();
        })
    }
    MenuItem {
        objectName: "slxDemoContent"
        text: qsTr("Demo Content")
        visible: menu.slxMode
        onTriggered: menu.defer(function () {
            if (WindowController.slxEditor)
                WindowController.slxEditor.helpDemoContent();
        })
    }
    MenuItem {
        objectName: "slxWebsite"
        text: qsTr("Hueloom Website")
        visible: menu.slxMode
        onTriggered: menu.defer(function () {
            if (WindowController.slxEditor)
                WindowController.slxEditor.helpWebsite();
        })
    }
    MenuItem {
        objectName: "website"
        text: qsTr("Hueloom Website")
        visible: !menu.slxMode
        onTriggered: menu.defer(function () { menu.openPage(addresses.websiteUrl); })
    }
    MenuItem {
        objectName: "documentation"
        text: qsTr("Hueloom Documentation")
        onTriggered: menu.defer(function () { menu.openPage(addresses.documentationUrl); })
    }
    MenuItem {
        objectName: "forum"
        text: qsTr("Hueloom Community Forum")
        onTriggered: menu.defer(function () { menu.openPage(addresses.forumUrl); })
    }
    MenuSeparator { }
    MenuItem {
        objectName: "legalNotices"
        text: qsTr("Legal Notices")
        onTriggered: menu.defer(function () { Dialogs.openLegalWindow(); })
    }
    MenuItem {
        objectName: "checkForUpdates"
        text: qsTr("&Check for updates...")
        onTriggered: menu.defer(function () { Dialogs.openUpdateWindow(); })
    }
    MenuSeparator { }
    MenuItem {
        objectName: "about"
        text: qsTr("About Hueloom")
        onTriggered: WindowController.openAboutWindow()
    }
}
