import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Scripts 2.0
import "CanvasMenu.js" as CanvasMenuJs

BaseMenu {
    id: menu
    title: qsTr("&File")
    visible: editMode !== kEditMode_Disabled
    enabled: editMode !== kEditMode_Disabled

    function modified() { return CanvasMenuJs.isProjectModified(); }

    MenuItem {
        objectName: "newProject"
        text: qsTr("&New Project")
        shortcut: StandardKey.New
        visible: menu.canvasMode
        onTriggered: {
            if (menu.modified())
                mainWindow.prompt("newproject");
            else
                CanvasMenuJs.openNewCanvasDialog();
        }
    }
    MenuItem {
        objectName: "newProjectFromAsset"
        text: qsTr("&New Project from Hueloom Asset")
        shortcut: "Shift+N"
        visible: menu.canvasMode
        onTriggered: {
            if (menu.modified())
                mainWindow.prompt("newslxproject");
            else
                CanvasMenuJs.openSlxProject("");
        }
    }
    MenuSeparator { visible: menu.canvasMode }
    MenuItem {
        objectName: "openProject"
        text: qsTr("&Open Project")
        shortcut: StandardKey.Open
        visible: menu.canvasMode
        onTriggered: {
            if (menu.modified())
                mainWindow.prompt("openproject");
            else
                menu.defer(function () { mainWindow.openProjectHandle(null); });
        }
    }
    Menu {
        id: recentMenu
        objectName: "openRecent"
        title: qsTr("&Open Recent")
        visible: menu.canvasMode
        Instantiator {
            model: HueloomHelper.recentProjects
            delegate: MenuItem {
                text: modelData
                visible: modelData !== ""
                shortcut: index === 0 ? "Ctrl+R" : ""
                onTriggered: {
                    var identifier = BrookholdHelper.stringIdentifierFromFilesystemPath(modelData);
                    if (menu.modified())
                        mainWindow.prompt("openRecentProject", identifier);
                    else
                        menu.defer(function () { mainWindow.openProjectIdentifier(identifier); });
                }
            }
            onObjectAdded: {
                recentMenu.insertItem(index, object);
                if (mainWindow.canvasMenu)
                    mainWindow.canvasMenu.registerShortcut(object, [menu, recentMenu]);
            }
            onObjectRemoved: recentMenu.removeItem(object)
        }
        MenuSeparator { }
        MenuItem {
            objectName: "clearRecent"
            text: qsTr("Clear Menu")
            onTriggered: HueloomHelper.clearRecentProjects()
        }
    }
    MenuSeparator { visible: menu.canvasMode }
    MenuItem {
        objectName: "saveProject"
        text: qsTr("&Save Project")
        shortcut: StandardKey.Save
        visible: menu.canvasMode
        enabled: menu.isProjectOpened
        onTriggered: menu.defer(function () { CanvasMenuJs.saveCanvas(); })
    }
    MenuItem {
        objectName: "saveProjectAs"
        text: qsTr("Save Project &As...")
        shortcut: StandardKey.SaveAs
        visible: menu.canvasMode
        enabled: menu.isProjectOpened
        onTriggered: menu.defer(function () { CanvasMenuJs.saveCanvasAs(); })
    }
    MenuItem {
        objectName: "saveSlxProject"
        text: qsTr("&Save SLX Project")
        shortcut: StandardKey.Save
        visible: menu.slxMode
        enabled: menu.slxMode
        onTriggered: menu.defer(function () {
            var editor = WindowController.slxEditor;
            if (editor)
                editor.save();
        })
    }
    MenuItem {
        objectName: "saveSlxProjectCopyAs"
        text: qsTr("Save SLX Project Copy &As...")
        shortcut: StandardKey.SaveAs
        visible: menu.slxMode
        enabled: menu.slxMode
        onTriggered: menu.defer(function () {
            var editor = WindowController.slxEditor;
            if (editor)
                editor.saveCopyAs();
        })
    }
    MenuItem {
        objectName: "revertSlxProject"
        text: qsTr("Revert to Saved...")
        visible: menu.slxMode
        enabled: menu.slxMode
        onTriggered: menu.defer(function () {
            if (WindowController.slxEditor)
                WindowController.slxEditor.revertFile();
        })
    }
    MenuSeparator { visible: menu.slxMode }
    MenuItem {
        objectName: "renderSlxProject"
        text: qsTr("Render...")
        shortcut: "Ctrl+R"
        visible: menu.slxMode
        enabled: menu.slxMode
        onTriggered: menu.defer(function () {
            if (WindowController.slxEditor)
                WindowController.slxEditor.render();
        })
    }
    MenuItem {
        objectName: "batchRenderSlxProject"
        text: qsTr("Batch Render...")
        shortcut: "Ctrl+Shift+R"
        visible: menu.slxMode
        enabled: menu.slxMode
        onTriggered: menu.defer(function () {
            if (WindowController.slxEditor)
                WindowController.slxEditor.batchRender();
        })
    }
    // The 3D editor's own file commands, which have no keys of their own.
    MenuSeparator { visible: menu.slxMode }
    MenuItem {
        objectName: "exportSelectedSlxLooks"
        text: qsTr("Export Selected Looks To 3D...")
        visible: menu.slxMode
        enabled: menu.slxMode
        onTriggered: menu.defer(function () {
            if (WindowController.slxEditor)
                WindowController.slxEditor.exportSelectedTo3D();
        })
    }
    MenuItem {
        objectName: "exportSlxTextures"
        text: qsTr("Export Textures To Disk...")
        visible: menu.slxMode
        enabled: menu.slxMode
        onTriggered: menu.defer(function () {
            if (WindowController.slxEditor)
                WindowController.slxEditor.exportProjectTextures();
        })
    }
    MenuItem {
        objectName: "purgeSlxTextures"
        text: qsTr("Purge Unused Textures...")
        visible: menu.slxMode
        enabled: menu.slxMode
        onTriggered: menu.defer(function () {
            if (WindowController.slxEditor)
                WindowController.slxEditor.purgeUnusedTextures();
        })
    }
    MenuSeparator { visible: menu.canvasMode }
    MenuItem {
        objectName: "consolidateProject"
        text: qsTr("&Consolidate Project")
        visible: menu.canvasMode
        enabled: menu.isProjectOpened
        onTriggered: menu.defer(function () { CanvasMenuJs.openConsolidateProjectDialog(); })
    }
    MenuSeparator { visible: menu.canvasMode }
    Menu {
        id: exportMenu
        objectName: "export"
        title: qsTr("&Export")
        visible: menu.canvasMode
        enabled: menu.isProjectOpened
        MenuItem {
            objectName: "exportCurrentSheet"
            text: qsTr("Current Sheet...")
            shortcut: "Ctrl+E"
            enabled: menu.isProjectOpened && menu.canvasMode
            onTriggered: menu.defer(function () { CanvasMenuJs.exportCurrentSheet(mainWindow.canvasMenu.messageDialog); })
        }
        MenuItem {
            objectName: "exportCurrentProject"
            text: qsTr("Entire Project...")
            shortcut: "Ctrl+Shift+E"
            enabled: menu.isProjectOpened && menu.canvasMode
            onTriggered: menu.defer(function () { CanvasMenuJs.exportCurrentProject(mainWindow.canvasMenu.messageDialog); })
        }
        MenuSeparator { }
        MenuItem {
            objectName: "exportVariationsTo3D"
            text: qsTr("Export Variations of Selected Asset for 3D...")
            enabled: !!menu.viewer.currentSheet && menu.viewer.currentSheet.variationsObj.length > 0
                     && menu.selection.length === 1 && menu.acceptsSlx(menu.selection[0])
            onTriggered: {
                var item = menu.selection[0];
                menu.defer(function () { CanvasMenuJs.exportStoredVariationsTo3D(item); });
            }
        }
    }
    MenuSeparator { }
    MenuItem {
        objectName: "closeProject"
        text: qsTr("&Close Project")
        shortcut: "Ctrl+W"
        visible: menu.canvasMode
        enabled: menu.isProjectOpened && menu.canvasMode
        onTriggered: {
            if (menu.modified()) {
                mainWindow.prompt("closeproject");
            } else {
                CanvasMenuJs.removeCanvasController();
                WindowController.setWindowCloseDisable(false);
            }
        }
    }
    MenuItem {
        objectName: "exitEditMode"
        text: qsTr("&Exit Edit Mode")
        shortcut: "Ctrl+W"
        visible: menu.slxMode
        enabled: menu.slxMode
        onTriggered: menu.viewer.exitEditMode()
    }
    MenuSeparator { }
    MenuItem {
        objectName: "exit"
        text: qsTr("&Exit")
        shortcut: StandardKey.Quit
        enabled: menu.editMode !== menu.kEditMode_Disabled
        onTriggered: Qt.quit()
    }

    // Whether the item's resource filter takes 3D projects.
    function acceptsSlx(item) {
        var filter = item ? item.filterPtr : null;
        return !!filter && filter.resourceTypesInt.indexOf(ResourceTypes.SlxProject) >= 0;
    }
}
