// Project-level commands of the canvas window's menus. Runs in the window's
// context: "canvasViewer", "mainWindow" and "WindowController" are its own.
.import Hueloom 2.0 as HueloomRoot
.import Hueloom.Brookhold 2.0 as Brookhold
.import Hueloom.Canvas 2.0 as HueloomCanvas
.import Hueloom.Scripts 2.0 as Scripts
.import "../Scripts/Dialogs.js" as Dialogs

var kStartupProjectWidth = 1920;
var kStartupProjectHeight = 1080;
var kStartupProjectName = "Untitled";
var kStartupProjectDpi = 300;

function objectOf(sp) {
    return sp ? HueloomRoot.HueloomHelper.getObject(sp) : null;
}

function resourceOfHandle(handle) {
    return objectOf(Brookhold.BrookholdHelper.getResourceSPFromHandle(handle));
}

function currentProject() {
    return canvasViewer.controller ? canvasViewer.controller.project : null;
}

function removeCanvasController() {
    canvasViewer.currentSheet = null;
    if (canvasViewer.itemsManager)
        canvasViewer.itemsManager.deselectAll();
    var controller = canvasViewer.controller;
    if (!controller)
        return;
    canvasViewer.controller = null;
    controller.destroy();
    gc();
    if (typeof mainWindow.startCleanupTimer === "function")
        mainWindow.startCleanupTimer();
}

function installController(controller) {
    canvasViewer.controller = controller;
}

function createCanvas(dialog) {
    var controller = dialog
        ? WindowController.createNewCanvasProject(dialog.canvasWidth, dialog.canvasHeight, dialog.canvasName.trim(),
                                                  dialog.resolution)
        : WindowController.createNewCanvasProject(kStartupProjectWidth, kStartupProjectHeight, kStartupProjectName,
                                                  kStartupProjectDpi);
    if (!controller)
        return;
    installController(controller);
    controller.undoStack.clear();
    // Creation marks every new resource modified; a new project is not.
    Brookhold.BrookholdHelper.clearResourceModifiedRecursive(controller.project.projectDirectory);
    gc();
}

function onCanvasCreationAccepted(dialog) {
    removeCanvasController();
    createCanvas(dialog);
    WindowController.setWindowCloseDisable(true);
    Dialogs.closeDialog(dialog);
}

function onDocumentCreationAccepted(dialog) {
    var project = currentProject();
    if (project) {
        var document = HueloomCanvas.CanvasHelper.createDocument(project);
        var name = dialog.canvasName.trim();
        var resource = objectOf(Brookhold.BrookholdHelper.createResourceUnderObject(
            resourceOfHandle(project.documentsDirectory), Scripts.ResourceTypes.CanvasDocument, document,
            name.length > 0 ? name : kStartupProjectName, true, true));
        HueloomCanvas.CanvasHelper.createNewSheet(document, dialog.canvasWidth, dialog.canvasHeight);
        if (resource)
            canvasViewer.documentHandle = Brookhold.BrookholdHelper.createResourceHandleFromResource(resource);
    }
    Dialogs.closeDialog(dialog);
}

function sheetsOf(document) {
    var sheets = [];
    if (!document)
        return sheets;
    var children = document.children;
    for (var i = 0; i < children.length; ++i) {
        if (children[i].objectType === "Hueloom::Canvas::SheetItem")
            sheets.push(children[i]);
    }
    return sheets;
}

function selectNextSheetItem(direction, focus) {
    var sheets = sheetsOf(canvasViewer.document);
    if (sheets.length < 2)
        return;
    var index = sheets.indexOf(canvasViewer.currentSheet);
    var next = (index + (direction < 0 ? -1 : 1) + sheets.length) % sheets.length;
    canvasViewer.currentSheet = sheets[next];
    if (focus)
        canvasViewer.zoomToFitSheet();
}

function currentProjectPath() {
    var project = currentProject();
    if (!project || project.isTemporary)
        return "";
    var resource = objectOf(project.projectDirectory.resource);
    var repository = resource ? objectOf(resource.repository) : null;
    if (!repository)
        return "";
    var provider = repository.assetPtr;
    if (provider && provider.directoryPath !== undefined)
        return provider.directoryPath + "/" + resource.stringIdentifier;
    return Brookhold.BrookholdHelper.stringIdentifierToFilesystemPath(resource.absoluteStringId);
}

function isProjectModified() {
    var project = currentProject();
    return !!project && Brookhold.BrookholdHelper.isAnyResourceModified(project.projectDirectory);
}

function updateTitle() {
    if (typeof mainWindow.updateTitle === "function")
        mainWindow.updateTitle();
}

function saveCanvas() {
    var controller = canvasViewer.controller;
    if (!controller)
        return;
    if (controller.save() && mainWindow.cleanupOnSave === true) {
        if (typeof canvasViewer.forgetCopiedItems === "function")
            canvasViewer.forgetCopiedItems();
        if (typeof controller.removeUnusedAssets === "function")
            controller.removeUnusedAssets();
        controller.save();
    }
    updateTitle();
}

function saveCanvasAs() {
    var controller = canvasViewer.controller;
    if (!controller)
        return;
    controller.saveAs();
    updateTitle();
}
