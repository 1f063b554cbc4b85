// In-window dialogs and the further windows of the canvas window. Runs in
// the window's context: "mainWindow" and "WindowController" are its own.

function openDialog(component, onAccepted, onRejected, title, params) {
    if (!component) {
        console.warn("Component object does not exist!");
        return null;
    }
    // A child of the window's root, beside its content: disabling the
    // canvas leaves the dialog usable.
    var dialog = component.createObject(mainWindow);
    if (!dialog) {
        console.warn("Creation of dialog failed!");
        return null;
    }
    dialog.topInset = Qt.binding(function () { return mainWindow.dialogTopInset(); });
    dialog.bottomInset = Qt.binding(function () { return mainWindow.dialogBottomInset(); });
    if (title !== undefined && title !== null)
        dialog.setDialogTitle(title);
    if (params)
        dialog.setParams(params);
    if (onAccepted)
        dialog.accepted.connect(function () { onAccepted(dialog); });
    dialog.rejected.connect(function () {
        if (onRejected)
            onRejected(dialog);
        else
            closeDialog(dialog);
    });
    mainWindow.setCanvasEnabled(false);
    dialog.show();
    return dialog;
}

function closeDialog(dialog) {
    if (dialog)
        dialog.destroy();
    mainWindow.setCanvasEnabled(true);
    mainWindow.forceActiveFocus();
}

function projectOfViewer() {
    var viewer = typeof canvasViewer !== "undefined" ? canvasViewer : null;
    return viewer && viewer.controller ? viewer.controller.project : null;
}

function openBrookholdsBrowser() {
    var args = { "MultiSelect": true };
    var project = projectOfViewer();
    if (project)
        args["ResourceHandle"] = project.projectDirectory;
    return WindowController.openQmlWindow("Hueloom/BrookholdBrowser/BrookholdWindow.qml", args, true, false);
}

function openBrokenHandlesManager() {
    var args = {};
    var project = projectOfViewer();
    if (project)
        args["Project"] = project;
    return WindowController.openQmlWindow("Hueloom/BrokenHandlesManager/BrokenHandlesManager.qml", args, true, true);
}

function openModalWindow(path) {
    var window = WindowController.openQmlWindow(path, {}, true, true);
    return window ? window.resultObject : null;
}

function openLegalWindow() {
    return openModalWindow("Hueloom/Dialogs/LegalWindow.qml");
}

function openUpdateWindow() {
    return openModalWindow("Hueloom/Dialogs/UpdateWindow.qml");
}

// The export window's answer; a cancelled window gives no values. Its
// folder chooser starts in projectFolder while no folder is typed.
function openExportWindow(title, projectFolder) {
    var args = { "Title": title, "ProjectFolder": projectFolder ? projectFolder : "" };
    var window = WindowController.openQmlWindow("Hueloom/Dialogs/ExportWindow.qml", args, true, true);
    return window ? window.resultObject : null;
}
