// Project-level commands of the canvas window's menus. Runs in the window's
// context: "canvasViewer", "mainWindow" and "WindowController" are its own.
.import Hueloom 2.0 as HueloomRoot
.import Hueloom.Brookhold 2.0 as Brookhold
.import Hueloom.Canvas 2.0 as HueloomCanvas
.import Hueloom.Scripts 2.0 as Scripts
.import Hueloom.Canvas.Scripts 2.0 as CanvasScripts
.import "../Scripts/Dialogs.js" as Dialogs

var kStartupProjectWidth = 1920;
var kStartupProjectHeight = 1080;
var kStartupProjectName = "Untitled";
var kStartupProjectDpi = 300;

var kNewCanvasDialog = "qrc:/QML/Hueloom/Dialogs/NewCanvas.qml";
var kConsolidateDialog = "qrc:/QML/Hueloom/Dialogs/ConsolidateProject.qml";
var kLinkedItemsPopover = "qrc:/QML/Hueloom/Canvas/Controls/Popovers/LinkedItemsPopover.qml";
var kComponentReady = 1;

// Made on first use and then kept.
var newCanvasComponent = null;
var consolidateComponent = null;
var linkedItemsComponent = null;
var linkedItemsPopover = null;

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

// A copy of the shown document beside it, named after it, which the viewer
// then shows.
function duplicateCurrentDocument() {
    var project = currentProject();
    var document = canvasViewer.document;
    var source = resourceOfHandle(canvasViewer.documentHandle);
    if (!project || !document || !source)
        return;
    var name = source.stringIdentifier;
    var dot = name.indexOf(".");
    if (dot >= 0)
        name = name.substring(0, dot);
    var resource = objectOf(Brookhold.BrookholdHelper.createResourceUnderObject(
        resourceOfHandle(project.documentsDirectory), Scripts.ResourceTypes.CanvasDocument, document.clone(),
        name + " copy", true, true));
    if (resource)
        canvasViewer.documentHandle = Brookhold.BrookholdHelper.createResourceHandleFromResource(resource);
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
    // The project's own file, which the recent list keeps; its folder is
    // no project.
    var resource = project.owningResource;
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
    mainWindow.updateWindowTitle();
}

// The one save of the window, for File > Save and the save prompt alike.
function saveCanvas() {
    var controller = canvasViewer.controller;
    if (!controller)
        return false;
    var saved = controller.save();
    if (saved && mainWindow.cleanupUnusedAssetsOnSave === true) {
        // Copied items hold assets; forget them so that they count as unused.
        canvasViewer.copiedItems = null;
        HueloomRoot.HueloomHelper.cleanUpUnusedAssets(controller.project);
        saved = controller.save();
        gc();
    }
    updateTitle();
    return saved;
}

function saveCanvasAs() {
    var controller = canvasViewer.controller;
    if (!controller)
        return;
    controller.saveAs();
    updateTitle();
}

// Dialogs and popovers -------------------------------------------------------

function loadComponent(url) {
    var component = Qt.createComponent(url);
    if (component.status !== kComponentReady) {
        console.warn(component.errorString());
        return null;
    }
    return component;
}

function loadComponents() {
    if (!newCanvasComponent)
        newCanvasComponent = loadComponent(kNewCanvasDialog);
}

function openNewCanvasDialog() {
    loadComponents();
    return Dialogs.openDialog(newCanvasComponent, onCanvasCreationAccepted);
}

function onSheetCreationAccepted(dialog) {
    CanvasScripts.Insert.addNewSheet(canvasViewer, dialog.canvasWidth, dialog.canvasHeight, dialog.canvasName.trim());
    Dialogs.closeDialog(dialog);
}

function openConsolidateProjectDialog() {
    if (!consolidateComponent)
        consolidateComponent = loadComponent(kConsolidateDialog);
    return Dialogs.openDialog(consolidateComponent, onConsolidateProjectAccepted);
}

function savePromptOfWindow() {
    if (typeof savePrompt !== "undefined" && savePrompt)
        return savePrompt;
    return mainWindow.savePrompt ? mainWindow.savePrompt : null;
}

function onConsolidateProjectAccepted(dialog) {
    var controller = canvasViewer.controller;
    var openAfterwards = dialog.openOnCompletion === true;
    var consolidated = "";
    if (controller) {
        consolidated = controller.consolidate(dialog.archive, dialog.itemsToConsolidate,
                                              dialog.consolidateBrookholdsOption,
                                              dialog.wholeProject ? null : canvasViewer.document);
    }
    Dialogs.closeDialog(dialog);
    var prompt = savePromptOfWindow();
    // The prompt asks whether to save the current project before the
    // consolidated one is opened.
    if (openAfterwards && consolidated && prompt) {
        prompt.argument = Brookhold.BrookholdHelper.stringIdentifierFromFilesystemPath(consolidated);
        prompt.operation = "openRecentProject";
    }
}

function showLinkedItems() {
    if (!linkedItemsPopover) {
        if (!linkedItemsComponent)
            linkedItemsComponent = loadComponent(kLinkedItemsPopover);
        if (!linkedItemsComponent)
            return null;
        linkedItemsPopover = linkedItemsComponent.createObject(mainWindow, { canvasViewer: canvasViewer });
        if (!linkedItemsPopover)
            return null;
        var origin = canvasViewer.mapToItem(mainWindow, 0, 0);
        linkedItemsPopover.x = Math.round(origin.x + (canvasViewer.width - linkedItemsPopover.width) / 2);
        linkedItemsPopover.y = 50 * HueloomRoot.Style.pixelRatio;
    }
    linkedItemsPopover.pinned = true;
    linkedItemsPopover.visible = true;
    linkedItemsPopover.bringToFront();
    return linkedItemsPopover;
}

function hideLinkedItems() {
    if (!linkedItemsPopover)
        return;
    linkedItemsPopover.pinned = false;
    linkedItemsPopover.visible = false;
}

// Opening projects -----------------------------------------------------------

function openCanvasProject(handle) {
    var controller = WindowController.openCanvasProject(handle ? handle : null);
    if (!controller)
        return false;
    removeCanvasController();
    installController(controller);
    WindowController.setWindowCloseDisable(true);
    var path = currentProjectPath();
    if (path !== "")
        HueloomRoot.HueloomHelper.addRecentProject(path);
    gc();
    if (Scripts.ResourceUtils.findMissingRepositories(controller.project).length > 0)
        Dialogs.openBrokenHandlesManager();
    return true;
}

function stopEmptyProjectTimer() {
    mainWindow.stopEmptyProjectTimer();
}

// A canvas made around one 3D project: a sheet cropped to the new item.
function openSlxProject(stringIdentifier) {
    stopEmptyProjectTimer();
    if (!stringIdentifier) {
        var filter = Brookhold.BrookholdHelper.createResourceFilterArgs([Scripts.ResourceTypes.SlxProject], false);
        var chosen = WindowController.getResourceFromRepository(qsTr("Select Hueloom asset..."), filter,
                                                                Brookhold.BrookholdHelper.createResourceHandle(""),
                                                                false);
        if (!chosen || !chosen.stringIdentifier)
            return false;
        stringIdentifier = chosen.stringIdentifier;
    }
    // Only once a project was chosen: a cancelled chooser leaves the window
    // as it was.
    mainWindow.openedWithSLX = true;
    removeCanvasController();
    var controller = WindowController.createNewCanvasProject(1, 1, "Document", kStartupProjectDpi);
    if (!controller)
        return false;
    installController(controller);
    var undoStack = controller.undoStack;
    var wasBlocked = undoStack ? undoStack.blockTracking(true) : false;
    // A repository's identifier takes the "brookhold://" form, which the item
    // turns back into that identifier rather than into a local file.
    var path = Brookhold.BrookholdHelper.stringIdentifierToFilesystemPath(stringIdentifier);
    if (CanvasScripts.Insert.loadSlx(canvasViewer, path))
        CanvasScripts.ItemsOperations.cropSheetToSelectedItem(canvasViewer);
    WindowController.setWindowCloseDisable(true);
    if (undoStack)
        undoStack.blockTracking(wasBlocked);
    return true;
}

function isSlxProjectIdentifier(stringIdentifier) {
    return Brookhold.BrookholdHelper.getResourceTypeIntByFileExtension(stringIdentifier)
        === Scripts.ResourceTypes.SlxProject;
}

function openProject(stringIdentifier) {
    if (!stringIdentifier)
        return false;
    var type = Brookhold.BrookholdHelper.getResourceTypeIntByFileExtension(stringIdentifier);
    if (type === Scripts.ResourceTypes.SlxProject)
        return openSlxProject(stringIdentifier);
    if (type === Scripts.ResourceTypes.CanvasProject)
        return openCanvasProject(Brookhold.BrookholdHelper.createResourceHandlePtr(stringIdentifier));
    return false;
}

// Switching palettes and documents -------------------------------------------

function directionName(direction) {
    return direction === "backward" || (typeof direction === "number" && direction < 0) ? "backward" : "forward";
}

function selectNextPalette(direction) {
    var project = currentProject();
    var sheet = canvasViewer.currentSheet;
    if (!project || !sheet || !sheet.workingVariation)
        return;
    var variation = sheet.workingVariation;
    var next = Scripts.ResourceUtils.getNextHandle(project.palettesDirectory, variation.selectedPalette,
                                                   [Scripts.ResourceTypes.Palette], directionName(direction));
    if (next)
        variation.selectedPalette = Scripts.ResourceUtils.handleValue(next);
}

function selectNextDocument(direction) {
    var project = currentProject();
    if (!project)
        return;
    var next = Scripts.ResourceUtils.getNextHandle(project.documentsDirectory, canvasViewer.documentHandle,
                                                   [Scripts.ResourceTypes.CanvasDocument], directionName(direction));
    if (next)
        canvasViewer.documentHandle = Scripts.ResourceUtils.handleValue(next);
}

// Exporting --------------------------------------------------------------------

function exporter() {
    return HueloomCanvas.CanvasExporter;
}

// Shows the outcome of an export; errors also go to the console.
function reportExport(messageDialog, error, errorTitle, doneTitle, doneText) {
    if (error)
        console.warn(errorTitle + ": " + error);
    if (!messageDialog)
        return;
    if (error)
        messageDialog.showMessage(errorTitle, error, true);
    else
        messageDialog.showMessage(doneTitle, doneText, false);
}

// The export window's variations of a sheet: stored, or all generated ones.
// Null when the generation was cancelled.
function generatedVariations(sheet) {
    var generated = exporter().generateSheetVariations(sheet);
    return generated.canceled ? null : generated.variations;
}

function exportSheet(values, messageDialog) {
    var sheet = canvasViewer.currentSheet;
    if (!sheet || !values)
        return;
    var error;
    switch (values.ExportState) {
    case 0:
        error = exporter().exportCurrentState([sheet], values.OutputPath, values.FileName, values.Extension,
                                              values.ExportMode, values.CompressionQuality);
        break;
    case 1:
        error = exporter().exportStoredVariations([sheet], values.OutputPath, values.FileName, values.Extension,
                                                  values.ExportMode, values.CompressionQuality);
        break;
    case 2:
        var variations = generatedVariations(sheet);
        if (variations === null)
            return;
        error = exporter().exportVariations(values.OutputPath, values.FileName, values.Extension, variations,
                                            values.ExportMode, values.CompressionQuality);
        break;
    default:
        return;
    }
    reportExport(messageDialog, error, qsTr("Error exporting sheet"), qsTr("Sheet export finished"),
                 qsTr("Sheet has been successfully exported!"));
}

// Returns the error text; null when nothing was exported (a cancelled
// generation or no export state).
function exportDocument(doc, values, messageDialog) {
    if (!doc || !values)
        return null;
    var sheets = sheetsOf(doc);
    var error;
    switch (values.ExportState) {
    case 0:
        error = exporter().exportCurrentState(sheets, values.OutputPath, values.FileName, values.Extension,
                                              values.ExportMode, values.CompressionQuality);
        break;
    case 1:
        error = exporter().exportStoredVariations(sheets, values.OutputPath, values.FileName, values.Extension,
                                                  values.ExportMode, values.CompressionQuality);
        break;
    case 2:
        var all = [];
        for (var i = 0; i < sheets.length; ++i) {
            var variations = generatedVariations(sheets[i]);
            if (variations === null)
                return null;
            for (var j = 0; j < variations.length; ++j)
                all.push(variations[j]);
        }
        error = exporter().exportVariations(values.OutputPath, values.FileName, values.Extension, all,
                                            values.ExportMode, values.CompressionQuality);
        break;
    default:
        return null;
    }
    reportExport(messageDialog, error, qsTr("Error exporting document"), qsTr("Document export finished"),
                 qsTr("Document has been successfully exported!"));
    return error;
}

function exportProject(values, messageDialog) {
    var project = currentProject();
    if (!project || !values || values.ExportMode === undefined)
        return;
    var filter = Brookhold.BrookholdHelper.createResourceFilterArgsPtr([Scripts.ResourceTypes.CanvasDocument], false);
    var folder = project.documentsDirectory;
    var count = Brookhold.BrookholdHelper.countFilteredResources(folder, filter);
    var error = "";
    for (var i = 0; i < count && !error; ++i) {
        var handle = Brookhold.BrookholdHelper.getFilteredResourceHandlePtr(folder, filter, i);
        var resource = handle ? objectOf(handle.resource) : null;
        if (!resource || !resource.assetPtr)
            continue;
        var result = exportDocument(resource.assetPtr, values, null);
        if (result)
            error = result;
    }
    reportExport(messageDialog, error, qsTr("Error exporting project"), qsTr("Project export finished"),
                 qsTr("Project has been successfully exported!"));
}

// The folder that holds the open project's file; empty for an unsaved one.
function currentProjectFolder() {
    var path = currentProjectPath();
    var slash = path.lastIndexOf("/");
    return slash > 0 ? path.substring(0, slash) : "";
}

function exportCurrentSheet(messageDialog) {
    exportSheet(Dialogs.openExportWindow(qsTr("Export Current Sheet"), currentProjectFolder()), messageDialog);
}

function exportCurrentProject(messageDialog) {
    exportProject(Dialogs.openExportWindow(qsTr("Export Project"), currentProjectFolder()), messageDialog);
}

// Image context menu > Export to SVG...: the selected artwork as it is
// coloured now.
function exportImageToSvg(messageDialog) {
    var item = canvasViewer.selectedItem;
    var state = item ? HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(item) : null;
    var result = exporter().exportImageToSvg(state);
    if (result.canceled)
        return;
    reportExport(messageDialog, result.error, qsTr("Error exporting to SVG image"), qsTr("Export to SVG finished"),
                 qsTr("SVG image has been successfully exported!"));
}

function exportStoredVariationsTo3D(item) {
    exporter().exportStoredVariationsTo3D(item);
}
