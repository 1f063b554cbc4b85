import QtQuick 2.5
import QtQuick.Controls 1.4

// What every menu of the canvas window derives from the window: the edit
// mode and whether a project, document and sheet are open.
Menu {
    id: menu
    readonly property int kEditMode_Disabled: 0
    readonly property int kEditMode_Canvas: 1
    readonly property int kEditMode_Slx: 2
    readonly property var viewer: canvasViewer
    readonly property int editMode: !mainWindow.contentItem.enabled ? kEditMode_Disabled
                                    : viewer.mode === viewer.kModeEdit ? kEditMode_Slx : kEditMode_Canvas
    readonly property bool canvasMode: editMode === kEditMode_Canvas
    readonly property bool slxMode: editMode === kEditMode_Slx
    readonly property bool isProjectOpened: viewer.controller !== null
    readonly property bool isDocumentOpened: viewer.document !== null
    readonly property bool isSheetOpened: viewer.currentSheet !== null
    readonly property bool isComposeMode: viewer.isComposeMode
    readonly property bool isSelectMode: viewer.mode === viewer.kModeSelect
    readonly property bool notAnchoring: viewer.mode !== viewer.kModeAnchoring
    readonly property bool sheetEditable: viewer.sheetEditable
    readonly property var selection: viewer.selectedItems ? viewer.selectedItems : []
    readonly property var primaryItem: viewer.selectedItem

    // Runs after the menu has closed, so the window it opens gets the keys.
    function defer(body) {
        mainWindow.canvasMenu.defer(body);
    }
    function inMacro(name, body) {
        var stack = viewer.undoStack;
        if (stack)
            stack.beginMacro(name);
        try {
            body();
        } finally {
            if (stack)
                stack.endMacro();
        }
    }
}
