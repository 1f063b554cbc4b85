.import Hueloom 2.0 as HueloomBase
.import Hueloom.Canvas 2.0 as HueloomCanvas
.import Hueloom.Model 2.0 as HueloomModel
.import Hueloom.Brookhold 2.0 as HueloomBrookhold
.import Hueloom.Scripts 2.0 as Scripts
.import Hueloom.Canvas.Managers 2.0 as Managers
.import Hueloom.Canvas.Scripts 2.0 as CanvasScripts

// Per-viewer script state.
var previousPoint = null;
var previousSelection = [];
var previousMode = 0;
var previousSheet = null;
var ctrlHeld = false;
var altHeld = false;
var altGrHeld = false;
var shiftHeld = false;
var bandStart = null;
var dragStart = null;
var dragEnd = null;
var keyboardZoomStep = 12.0;
var grabbedHandle = null;
var dragMacroOpen = false;
var nudgedItems = [];
var connectedUndoStack = null;
var pressSelected = false;
var movedSincePress = false;
var lastPointer = null;

function map4d(matrix, p, w) {
    return matrix.times(Qt.vector4d(p.x, p.y, 0, w));
}

function map(matrix, p, w) {
    var r = map4d(matrix, p, w);
    return Qt.point(r.x, r.y);
}

function toCanvas(x, y) {
    return map(viewer.invertedCamera, Qt.point(x, y), 1);
}

function insertScript() {
    return CanvasScripts.Insert !== undefined ? CanvasScripts.Insert : null;
}

function currentHandle() {
    var manager = viewer.itemsManager ? viewer.itemsManager.transformHandleManager : null;
    return manager ? manager.currentTransformHandle : null;
}


function hideUnpinnedPopovers() {
    if (viewer.popoverManager)
        viewer.popoverManager.hideUnpinned();
}

function hideAllPopovers() {
    if (viewer.popoverManager)
        viewer.popoverManager.hideAll();
}

function restorePinnedPopovers() {
    if (viewer.popoverManager)
        viewer.popoverManager.restorePinned();
}

// An edit that opened in a window of its own, or not at all, leaves the
// panels the user had open as they were.
function restorePopoversUnlessEditingInPlace() {
    var handle = currentHandle();
    if (!viewer.editMode && !(handle && handle.editing))
        restorePinnedPopovers();
}

function setHandleEnabled(enabled) {
    if (viewer.itemsManager)
        viewer.itemsManager.setEnabledTransformHandle(enabled);
}

function sheetsOfDocument() {
    return viewer.document ? viewer.document.children : [];
}

// Picking: the current sheet first, then, when all sheets are shown, the
// first other sheet that has anything under the point.
function candidatesOn(sheet, point, checkForAlpha) {
    var found = HueloomModel.Operations.selectMultiple(viewer.glCamera, sheet, point, checkForAlpha);
    var result = [];
    for (var i = 0; i < found.length; ++i)
        result.push(found[i]);
    if (HueloomModel.Operations.canSelect(viewer.glCamera, sheet, point, false))
        result.push(sheet);
    return result;
}

function itemsUnderCursor(point, checkForAlpha) {
    var current = viewer.currentSheet;
    var result = current ? candidatesOn(current, point, checkForAlpha) : [];
    if (result.length > 0 || !viewer.displayAllSheets)
        return result;
    var sheets = sheetsOfDocument();
    for (var i = 0; i < sheets.length; ++i) {
        if (sheets[i] === current)
            continue;
        result = candidatesOn(sheets[i], point, checkForAlpha);
        if (result.length > 0)
            return result;
    }
    return [];
}

function doSelect(point, checkForAlpha, depth) {
    var candidates = itemsUnderCursor(point, checkForAlpha);
    return depth < candidates.length ? candidates[depth] : null;
}

function sheetAt(point) {
    var current = viewer.currentSheet;
    if (current && HueloomModel.Operations.canSelect(viewer.glCamera, current, point, false))
        return current;
    if (!viewer.displayAllSheets)
        return null;
    var sheets = sheetsOfDocument();
    for (var i = 0; i < sheets.length; ++i) {
        if (sheets[i] !== current && HueloomModel.Operations.canSelect(viewer.glCamera, sheets[i], point, false))
            return sheets[i];
    }
    return null;
}

function isSheet(item) {
    return !!item && item.objectType === "Hueloom::Canvas::SheetItem";
}

function sheetOf(item) {
    return isSheet(item) ? item : (item ? item.owningSheet : null);
}

function unique(items) {
    var result = [];
    for (var i = 0; i < items.length; ++i) {
        if (items[i] && result.indexOf(items[i]) < 0)
            result.push(items[i]);
    }
    return result;
}

function setSelection(items) {
    if (viewer.itemsManager)
        viewer.itemsManager.setSelection(unique(items));
}

function currentSelection() {
    return viewer.itemsManager ? viewer.itemsManager.selectedItems.slice() : [];
}

function showBand(x, y) {
    var x0 = Math.min(bandStart.x, x), y0 = Math.min(bandStart.y, y);
    selectionBox.x = x0;
    selectionBox.y = y0;
    selectionBox.width = Math.abs(x - bandStart.x);
    selectionBox.height = Math.abs(y - bandStart.y);
    selectionBox.visible = true;
}

function startBand(x, y) {
    bandStart = Qt.point(x, y);
    showBand(x, y);
}

function hideBand() {
    selectionBox.visible = false;
    selectionBox.width = 0;
    selectionBox.height = 0;
}

// Mouse ------------------------------------------------------------------

function onPressed(mouse) {
    hideUnpinnedPopovers();
    if (!viewer.controller)
        return;
    var point = toCanvas(mouse.x, mouse.y);
    if (!viewer.editMode) {
        var sheet = sheetAt(point);
        if (sheet && sheet !== viewer.currentSheet)
            viewer.currentSheet = sheet;
    }
    previousPoint = Qt.point(mouse.x, mouse.y);
    dragStart = Qt.point(mouse.x, mouse.y);
    pressSelected = false;
    movedSincePress = false;
    // The pointer may have moved outside the viewer (over a menu or a
    // panel), where no movement reaches it: a press elsewhere is a new pick.
    if (lastPointer && (lastPointer.x !== mouse.x || lastPointer.y !== mouse.y))
        viewer.selectionDepth = 0;
    lastPointer = Qt.point(mouse.x, mouse.y);
    if (viewer.mode === viewer.kModePan || viewer.spacePressed) {
        viewer.state = "pan";
    } else if (mouse.button === Qt.RightButton) {
        viewer.state = "panOrMenu";
    } else if (mouse.button === Qt.MiddleButton) {
        viewer.state = "zoom";
    } else if (!viewer.editMode && viewer.isPlaceMode && mouse.button === Qt.LeftButton) {
        startBand(mouse.x, mouse.y);
        viewer.state = "place";
    } else if (viewer.mode !== viewer.kModeAnchoring) {
        previousSelection = currentSelection();
        var item = doSelect(point, viewer.shouldCheckAlphaWhenSelecting, viewer.selectionDepth);
        if (item && item !== viewer.currentSheet && mouse.button === Qt.LeftButton && !item.isLocked
                && viewer.mode === viewer.kModeSelect) {
            ++viewer.selectionDepth;
            var selection;
            if (mouse.modifiers & Qt.ShiftModifier) {
                selection = previousSelection.concat([item]);
            } else if (mouse.modifiers & Qt.ControlModifier) {
                selection = previousSelection.filter(function (each) { return each !== item; });
            } else {
                selection = [item];
            }
            setSelection(selection);
            pressSelected = true;
            grabbedHandle = currentHandle();
            if (grabbedHandle)
                grabbedHandle.onPassMovableAreaPressed(mouseArea, mouse);
            viewer.state = "drag";
        } else {
            startBand(mouse.x, mouse.y);
            viewer.state = "marque";
        }
    }
}

// Clicks on one spot walk down through the items only while the pointer
// stays: once it was elsewhere (over a menu, another window), where the
// viewer sees no movement, the next press picks from the front again.
function forgetPointer() {
    lastPointer = null;
    viewer.selectionDepth = 0;
}

function onPositionChanged(mouse) {
    if (lastPointer && (lastPointer.x !== mouse.x || lastPointer.y !== mouse.y))
        viewer.selectionDepth = 0;
    lastPointer = Qt.point(mouse.x, mouse.y);
    if (mouse.buttons === Qt.NoButton)
        return;
    if (grabbedHandle) {
        grabbedHandle.onPassMovableAreaMoved(mouseArea, mouse);
        return;
    }
    if (!previousPoint)
        return;
    var dx = mouse.x - previousPoint.x, dy = mouse.y - previousPoint.y;
    if (Math.abs(dx) < 1e-6 && Math.abs(dy) < 1e-6)
        return;
    movedSincePress = true;
    previousPoint = Qt.point(mouse.x, mouse.y);
    switch (viewer.state) {
    case "panOrMenu":
    case "pan":
        viewer.state = "pan";
        viewer.pan(Qt.vector2d(dx, dy));
        break;
    case "zoom":
        viewer.zoom(Qt.vector2d(dragStart.x, dragStart.y), dx);
        break;
    case "marque":
        if (viewer.currentSheet && !viewer.currentSheet.isLocked) {
            var a = toCanvas(bandStart.x, bandStart.y), b = toCanvas(mouse.x, mouse.y);
            var rect = Qt.rect(Math.min(a.x, b.x), Math.min(a.y, b.y), Math.abs(b.x - a.x), Math.abs(b.y - a.y));
            var found = HueloomModel.Operations.selectRectMultiple(viewer.currentSheet, rect, true);
            var inRect = [];
            for (var i = 0; i < found.length; ++i)
                inRect.push(found[i]);
            var selection;
            if (mouse.modifiers & Qt.ShiftModifier) {
                selection = previousSelection.concat(inRect);
            } else if (mouse.modifiers & Qt.ControlModifier) {
                selection = previousSelection.filter(function (each) { return inRect.indexOf(each) < 0; });
            } else {
                selection = inRect;
            }
            setSelection(selection);
        }
        showBand(mouse.x, mouse.y);
        break;
    case "place":
        showBand(mouse.x, mouse.y);
        break;
    }
}

function insertPlaced(position, size) {
    var insert = insertScript();
    if (!insert)
        return;
    switch (viewer.mode) {
    case viewer.kModePlaceAny:
        insert.insertAnyType(viewer, viewer.importMenu, position, size);
        break;
    case viewer.kModePlaceText:
        insert.insertText(viewer, null, position, size);
        break;
    case viewer.kModePlacePalette:
        insert.insertPaletteItem(viewer, null, position, size);
        break;
    case viewer.kModePlaceTable:
        insert.insertTable(viewer, null, position, size);
        break;
    case viewer.kModePlaceContactSheet:
        insert.insertContactSheet(viewer, null, position);
        break;
    }
}

function onReleased(mouse) {
    if (grabbedHandle) {
        grabbedHandle.onPassMovableAreaReleased(mouseArea, mouse);
        grabbedHandle = null;
        viewer.state = "";
        return;
    }
    dragEnd = Qt.point(mouse.x, mouse.y);
    if (!viewer.controller) {
        viewer.state = "";
        return;
    }
    if (viewer.state === "panOrMenu" && mouse.button === Qt.RightButton && viewer.isComposeMode && viewer.currentSheet) {
        setSelection([viewer.currentSheet]);
        var clicked = currentHandle();
        if (clicked)
            clicked.openContextMenu();
    }
    if (viewer.state === "place" && viewer.isPlaceMode && viewer.sheetEditable) {
        var topLeft = toCanvas(selectionBox.x, selectionBox.y);
        var size = viewer.transformToCanvasRS(Qt.point(selectionBox.width, selectionBox.height));
        viewer.placePos = Qt.point(Math.floor(topLeft.x), Math.floor(topLeft.y));
        viewer.placeSize = Qt.size(Math.ceil(Math.abs(size.x)), Math.ceil(Math.abs(size.y)));
        // A tiny band is a slip of the mouse, not a placement.
        if (viewer.placeSize.width > 5 && viewer.placeSize.height > 5) {
            insertPlaced(viewer.placePos, viewer.placeSize);
            viewer.mode = viewer.kModeSelect;
        }
    }
    viewer.placePos = null;
    viewer.placeSize = null;
    hideBand();
    viewer.state = "";
}

function onCanceled() {
    grabbedHandle = null;
    hideBand();
    viewer.state = "";
}

function onClicked(mouse) {
    // A drag is no click: it keeps the focus where the drag put it (a text
    // placed by the drag is being typed into).
    if (movedSincePress)
        return;
    hideUnpinnedPopovers();
    viewer.forceActiveFocus();
    if (mouse.button === Qt.MiddleButton) {
        viewer.zoomToFit();
        return;
    }
    if (mouse.button !== Qt.LeftButton || !viewer.sheetEditable || viewer.mode === viewer.kModeAnchoring)
        return;
    var point = toCanvas(mouse.x, mouse.y);
    if (viewer.mode === viewer.kModePlaceText) {
        var insert = insertScript();
        if (insert && point.x > 0 && point.y > 0)
            insert.insertText(viewer, null, Qt.point(point.x, point.y));
        return;
    }
    // The other placing tools place by a drag only: a click selects as the
    // select tool does, so an item can still be picked while one is chosen.
    // A press that picked an item has selected it already.
    if (pressSelected)
        return;
    var item = doSelect(point, viewer.shouldCheckAlphaWhenSelecting, viewer.selectionDepth);
    if (!item && viewer.selectionDepth > 0) {
        viewer.selectionDepth = 0;
        item = doSelect(point, viewer.shouldCheckAlphaWhenSelecting, 0);
    }
    if (item) {
        ++viewer.selectionDepth;
        var sheet = sheetOf(item);
        if (sheet && sheet !== viewer.currentSheet)
            viewer.currentSheet = sheet;
    }
    var selection = [];
    if (mouse.modifiers & (Qt.ShiftModifier | Qt.ControlModifier)) {
        selection = previousSelection.slice();
        if (item) {
            var at = selection.indexOf(item);
            if (at >= 0)
                selection.splice(at, 1);
            else
                selection.push(item);
        }
    } else if (item) {
        selection = [item];
    }
    setSelection(selection);
}

function onDoubleClicked(mouse) {
    if (mouse.button !== Qt.LeftButton || viewer.mode !== viewer.kModeSelect || viewer.editMode)
        return;
    viewer.selectionDepth = 0;
    var item = doSelect(toCanvas(mouse.x, mouse.y), false, 0);
    if (!item || !viewer.itemsManager)
        return;
    // The first click of a double click between a text's letters went
    // through to the sheet behind: the double click still means the item
    // under the pointer, not the sheet nor nothing.
    var selected = viewer.selectedItem;
    if (item !== selected && !item.isLocked && !isSheet(item) && (!selected || selected === sheetOf(item))) {
        setSelection([item]);
        selected = viewer.selectedItem;
    }
    if (item === selected)
        viewer.itemsManager.edit();
}

function onWheel(wheel) {
    viewer.zoom(Qt.vector2d(wheel.x, wheel.y), wheel.angleDelta.y / 10);
}

// Keys -------------------------------------------------------------------

function arrowVector(key) {
    switch (key) {
    case Qt.Key_Left: return Qt.vector2d(-1, 0);
    case Qt.Key_Right: return Qt.vector2d(1, 0);
    case Qt.Key_Up: return Qt.vector2d(0, -1);
    case Qt.Key_Down: return Qt.vector2d(0, 1);
    }
    return null;
}

function zoomAboutCentre(step) {
    viewer.zoom(Qt.vector2d(viewer.width / 2, viewer.height / 2), step);
}

function selectNeighbourSheet(forward) {
    var sheets = sheetsOfDocument();
    if (sheets.length === 0)
        return;
    var at = sheets.indexOf(viewer.currentSheet);
    var next = at < 0 ? 0 : (at + (forward ? 1 : sheets.length - 1)) % sheets.length;
    viewer.currentSheet = sheets[next];
    viewer.zoomToFitSheet();
    viewer.forceActiveFocus();
}

function onKeyPressed(event) {
    var key = event.key;
    var vector = arrowVector(key);
    event.accepted = true;
    if (key === Qt.Key_Space) {
        if (!event.isAutoRepeat) {
            viewer.spacePressed = true;
            setHandleEnabled(false);
        }
    } else if (key === Qt.Key_Escape && viewer.editMode) {
        viewer.exitEditMode();
    } else if (key === Qt.Key_Control) {
        ctrlHeld = true;
    } else if (key === Qt.Key_AltGr) {
        altGrHeld = true;
        setHandleEnabled(false);
    } else if (key === Qt.Key_Alt) {
        altHeld = true;
        setHandleEnabled(false);
    } else if (key === Qt.Key_Shift) {
        shiftHeld = true;
    } else if ((key === Qt.Key_BraceLeft || key === Qt.Key_BraceRight) && (event.modifiers & Qt.ShiftModifier)
               && !(event.modifiers & Qt.ControlModifier)) {
        selectNeighbourSheet(key === Qt.Key_BraceRight);
    } else if (vector) {
        var items = currentSelection();
        if (viewer.sheetEditable && items.length > 0) {
            if (!event.isAutoRepeat && viewer.undoStack) {
                nudgedItems = items;
                viewer.undoStack.startInteractiveChangeForMultipleObjects(nudgedItems);
            }
            CanvasScripts.ItemsOperations.nudge(items, vector, (event.modifiers & Qt.ShiftModifier) !== 0);
        }
    } else if (key === Qt.Key_Minus && (event.modifiers & Qt.ControlModifier)) {
        zoomAboutCentre(-keyboardZoomStep);
    } else if ((key === Qt.Key_Plus || key === Qt.Key_Equal) && (event.modifiers & Qt.ControlModifier)
               && !(event.modifiers & Qt.ShiftModifier && key === Qt.Key_Equal)) {
        zoomAboutCentre(keyboardZoomStep);
    } else {
        event.accepted = false;
    }
    updateOutlines();
}

function onKeyReleased(event) {
    var key = event.key;
    if (event.isAutoRepeat) {
        updateOutlines();
        return;
    }
    if (key === Qt.Key_Space) {
        viewer.spacePressed = false;
        setHandleEnabled(true);
    } else if (key === Qt.Key_Control) {
        ctrlHeld = false;
    } else if (key === Qt.Key_AltGr) {
        altGrHeld = false;
        setHandleEnabled(true);
    } else if (key === Qt.Key_Alt) {
        altHeld = false;
        setHandleEnabled(true);
    } else if (key === Qt.Key_Shift) {
        shiftHeld = false;
    } else if (arrowVector(key) && nudgedItems.length > 0) {
        if (viewer.undoStack)
            viewer.undoStack.stopInteractiveChangeForMultipleObjects(nudgedItems);
        nudgedItems = [];
    }
    updateOutlines();
}

function updateOutlines() {
    viewer.clearOutlines();
    if (!ctrlHeld || altGrHeld || altHeld || shiftHeld || viewer.spacePressed || !viewer.currentSheet)
        return;
    viewer.addOutlines(viewer.currentSheet.children, HueloomBase.Style.secondaryHighlightColor);
    viewer.addOutlines(currentSelection(), HueloomBase.Style.staticItemBorderColor);
}

function clearKeyFlags() {
    ctrlHeld = altHeld = altGrHeld = shiftHeld = false;
    viewer.clearOutlines();
}

// Colour tooltip ----------------------------------------------------------

function tooltipForPos(point) {
    var candidates = itemsUnderCursor(point, true);
    var item = candidates.length > 0 ? candidates[0] : null;
    if (!item)
        return "";
    var state = HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(item);
    if (!state)
        return "";
    var local = state.worldTransform.invertedTransform.times(Qt.vector4d(point.x, point.y, 0, 1));
    var swatch = state.getSwatchAtPosition(Qt.vector2d(local.x, local.y));
    if (!swatch)
        return "";
    var variation = sheetOf(item) ? sheetOf(item).workingVariation : null;
    var effective = variation ? variation.getEffectiveSwatch(swatch) : swatch;
    return Scripts.ColorUtils.tooltipForSwatch(effective ? effective : swatch);
}

// Item clipboard ----------------------------------------------------------

function copyItems() {
    var selection = currentSelection();
    if (selection.length === 0)
        return;
    var stack = viewer.undoStack;
    var wasBlocked = stack ? stack.blockTracking(true) : false;
    viewer.pasteCounter = 0;
    viewer.copiedItems = HueloomCanvas.CanvasHelper.copyItems(selection);
    viewer.copiedItemsSheet = viewer.currentSheet;
    if (stack)
        stack.blockTracking(wasBlocked);
}

function pasteItems() {
    if (!viewer.copiedItems || !viewer.currentSheet)
        return;
    var multiplier = 0;
    if (viewer.currentSheet === viewer.copiedItemsSheet) {
        ++viewer.pasteCounter;
        multiplier = viewer.pasteCounter;
    }
    var stack = viewer.undoStack;
    if (stack)
        stack.beginMacro(qsTr("Paste Item"));
    try {
        if (viewer.itemsManager)
            viewer.itemsManager.deselectAll();
        var pasted = HueloomCanvas.CanvasHelper.pasteItems(viewer.currentSheet, viewer.copiedItems, multiplier);
        var items = [];
        for (var i = 0; i < pasted.length; ++i)
            items.push(pasted[i]);
        setSelection(items);
    } finally {
        if (stack)
            stack.endMacro();
    }
}

// Drag and drop -----------------------------------------------------------

var kSwatchKey = "Hueloom/Swatch";
var kPickItemKey = "Hueloom/PickItem";
var kStringIdentifierKey = "Hueloom/StringIdentifier";
var dragSources = [];
var dragSourceTypes = [];
var dragTarget = null;
var dragTargetPos = null;

function hasKey(drag, key) {
    return !!drag && !!drag.keys && drag.keys.indexOf(key) >= 0;
}

function isSwatchOrPick(drag) {
    return hasKey(drag, kSwatchKey) || hasKey(drag, kPickItemKey);
}

function dropRefused() {
    return viewer.mode === viewer.kModeAnchoring || viewer.editMode;
}

function clearMenuSources() {
    dragSources = [];
    dragSourceTypes = [];
    var menu = viewer.importMenu;
    if (menu) {
        menu.sourceHandlePtrs = [];
        menu.sourceTypes = [];
    }
}

function hideMenu() {
    if (viewer.importMenu)
        viewer.importMenu.hideMenu();
}

function menuVisible() {
    return !!viewer.importMenu && viewer.importMenu.visible;
}

function closeDragMacro(undo) {
    if (!dragMacroOpen)
        return;
    dragMacroOpen = false;
    if (viewer.undoStack) {
        viewer.undoStack.endMacro();
        // Taken back at once: nothing is left to redo either.
        if (undo)
            viewer.undoStack.undoAndDiscard();
    }
}

function collectSources(drag) {
    var handles = [];
    var helper = HueloomBrookhold.BrookholdHelper;
    var ids = [];
    if (hasKey(drag, kStringIdentifierKey) && drag.getDataAsString) {
        ids = drag.getDataAsString(kStringIdentifierKey).split("\n###\n");
    } else if (drag.urls) {
        for (var i = 0; i < drag.urls.length; ++i) {
            var path = HueloomBase.QtHelper.urlToLocalFile(drag.urls[i]);
            if (path)
                ids.push(helper.stringIdentifierFromFilesystemPath(path));
        }
    }
    var types = [];
    for (var j = 0; j < ids.length; ++j) {
        if (!ids[j])
            continue;
        var handle = helper.createResourceHandlePtr(ids[j]);
        if (!handle)
            continue;
        handles.push(handle);
        var type = helper.getResourceTypeIntByFileExtension(ids[j]);
        if (types.indexOf(type) < 0)
            types.push(type);
    }
    dragSources = handles;
    dragSourceTypes = types;
    if (viewer.importMenu) {
        viewer.importMenu.sourceHandlePtrs = handles;
        viewer.importMenu.sourceTypes = types;
    }
}

function onDragEntered(drag) {
    clearMenuSources();
    if (dropRefused()) {
        if (drag && drag.accepted !== undefined)
            drag.accepted = false;
        return;
    }
    if (isSwatchOrPick(drag))
        return;
    if (viewer.undoStack && !dragMacroOpen) {
        viewer.undoStack.beginMacro(qsTr("Import file"));
        dragMacroOpen = true;
    }
    collectSources(drag);
}

function optionsFor(types, target) {
    var T = Scripts.ResourceTypes;
    var options = [];
    if (target && typeof target.acceptedResourceTypes !== "undefined") {
        var accepted = target.acceptedResourceTypes;
        for (var i = 0; i < types.length; ++i) {
            if (accepted.indexOf(types[i]) >= 0) {
                options.push("add");
                break;
            }
        }
    }
    if (types.indexOf(T.SlxProject) >= 0)
        options.push("create_slx");
    if (types.indexOf(T.Image) >= 0)
        options.push("create_image");
    if (types.indexOf(T.Palette) >= 0)
        options.push("create_palette");
    if (types.indexOf(T.Table) >= 0) {
        options.push("create_table");
        options.push("create_txt");
    } else if (types.indexOf(T.Text) >= 0) {
        options.push("create_txt");
    }
    return options;
}

// The first of the candidates that the pick being dragged accepts.
function pickAmong(source, candidates) {
    for (var depth = 0; depth < candidates.length; ++depth) {
        var accepted = source.filterSelection(candidates[depth], null, depth);
        if (accepted)
            return accepted;
    }
    return null;
}

function onDragMoved(drag) {
    if (dropRefused() || !viewer.sheetEditable)
        return;
    var point = toCanvas(drag.x, drag.y);
    if (dragSources.length === 0) {
        var candidates = itemsUnderCursor(point, true);
        var target = candidates.length > 0 ? candidates[0] : null;
        var source = drag.source;
        // A pick being dragged chooses among the items under the pointer.
        if (source && hasKey(drag, kPickItemKey)) {
            target = pickAmong(source, candidates);
            // Over a clear part of an item only the sheet behind is hit,
            // which a pick may refuse: the item's box then counts.
            if (!target)
                target = pickAmong(source, itemsUnderCursor(point, false));
        }
        var swatch = hasKey(drag, kSwatchKey);
        if (target !== viewer.selectedItem
                && (!target || sheetOf(target) === viewer.currentSheet || !swatch)) {
            setSelection(target ? [target] : []);
            var sheet = sheetOf(target);
            if (sheet && sheet !== viewer.currentSheet)
                viewer.currentSheet = sheet;
        }
        var moved = currentHandle();
        if (moved)
            moved.onDragMoved(drag);
        return;
    }
    var menu = viewer.importMenu;
    if (menuVisible()) {
        menu.handleMouse(viewer.mapToItem(null, drag.x, drag.y));
        return;
    }
    hideMenu();
    var targetItem = doSelect(point, true, 0);
    if (isSheet(targetItem) || !targetItem)
        targetItem = targetItem ? targetItem : sheetAt(point);
    if (!targetItem)
        return;
    dragTarget = targetItem;
    dragTargetPos = point;
    setSelection([targetItem]);
    var options = optionsFor(dragSourceTypes, targetItem);
    if (menu) {
        menu.targetItem = targetItem;
        menu.targetPos = point;
        var at = viewer.mapToItem(null, drag.x, drag.y);
        menu.setPosition(at.x, at.y);
        if (options.length > 1) {
            options.push("cancel");
            menu.showDelayed(options);
        }
    }
}

function onDragExited() {
    var exited = currentHandle();
    if (exited)
        exited.onDragExited();
    // A drag that leaves the canvas leaves no change behind.
    closeDragMacro(true);
    clearMenuSources();
    hideMenu();
}

function insertSourcesAs(option, position) {
    var insert = insertScript();
    if (!insert)
        return;
    for (var i = 0; i < dragSources.length; ++i) {
        var identifier = dragSources[i].stringIdentifier;
        switch (option) {
        case "create_slx":
            insert.insertSlx(viewer, false, identifier, position);
            break;
        case "create_image":
            insert.insertImage(viewer, identifier, position);
            break;
        case "create_palette":
            insert.insertPaletteItem(viewer, identifier, position);
            break;
        case "create_table":
            insert.insertTable(viewer, identifier, position);
            break;
        case "create_txt":
            insert.insertText(viewer, identifier, position);
            break;
        }
    }
}

function carryOut(option, menu) {
    var position = menu && menu.targetPos ? menu.targetPos : dragTargetPos;
    var target = menu && menu.targetItem ? menu.targetItem : dragTarget;
    var done = false;
    switch (option) {
    case "add":
        if (target) {
            if (viewer.undoStack)
                viewer.undoStack.beginMacro(qsTr("Add sources"));
            setSelection([target]);
            var state = HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(target);
            if (Scripts.ResourceUtils !== undefined)
                Scripts.ResourceUtils.addSourcesToItem(dragSources, target, state ? state.source : null);
            if (viewer.undoStack)
                viewer.undoStack.endMacro();
            done = true;
        }
        break;
    case "create_slx":
    case "create_image":
    case "create_palette":
    case "create_table":
    case "create_txt":
        insertSourcesAs(option, position);
        done = true;
        break;
    case "cancel":
        break;
    default:
        console.log("CanvasViewer.js::onDragDropped: wrong action error : " + option);
    }
    hideBand();
    viewer.placePos = null;
    viewer.placeSize = null;
    hideMenu();
    return done;
}

function handleImportMenuResult(menu) {
    if (menu && menu.sourceHandlePtrs && menu.sourceHandlePtrs.length > 0)
        dragSources = menu.sourceHandlePtrs;
    var done = carryOut(menu ? menu.currentAction : "cancel", menu);
    closeDragMacro(!done);
    return done;
}

function onDragDropped(drop) {
    if (dropRefused())
        return;
    if (isSwatchOrPick(drop)) {
        var dropped = currentHandle();
        if (dropped)
            dropped.onDragDropped(drop);
        return;
    }
    var menu = viewer.importMenu;
    var stayOpen = false;
    if (menuVisible()) {
        var done = carryOut(menu.currentAction, menu);
        drop.accept();
        closeDragMacro(!done);
    } else if (menu && menu.isShowPending()) {
        menu.resultHandler = viewer;
        menu.showMenu(optionsFor(dragSourceTypes, dragTarget).concat(["cancel"]));
        stayOpen = true;
        drop.accept();
    } else {
        var insert = insertScript();
        if (insert && dragSources.length > 0 && dragTargetPos) {
            for (var i = 0; i < dragSources.length; ++i)
                insert.insertResource(viewer, dragSources[i], dragTargetPos, dragSourceTypes[0]);
        }
        drop.accept();
        closeDragMacro(false);
    }
    if (!stayOpen)
        hideMenu();
}

// Reactions ---------------------------------------------------------------

function onCompleted() {
    if (viewer.windowController)
        viewer.onPixelRatioChanged(viewer.windowController.screenPixelRatio);
    viewer.itemsManager = new Managers.ItemsManager.ItemsManager(viewer.windowController, viewer, viewer.canvasOverlay,
                                                                  viewer.uiOverlay);
    if (Managers.AnchorsManager !== undefined)
        viewer.anchorsManager = new Managers.AnchorsManager.AnchorsManager(viewer, viewer.canvasOverlay);
    viewer.itemsManager.addSelectionChangedHandler(function (items, itemsExtended) {
        viewer.onItemsChanged(items, itemsExtended);
    });
    viewer.itemsManager.addSelectionChangedHandler(function (items, itemsExtended) {
        if (viewer.anchorsManager)
            viewer.anchorsManager.updateSelected(items);
    });
    previousMode = viewer.mode;
    updateCorners();
}

function sameList(a, b) {
    if (!a || !b || a.length !== b.length)
        return false;
    for (var i = 0; i < a.length; ++i) {
        var x = a[i], y = b[i];
        if (x && x.item !== undefined) {
            if (!y || x.item !== y.item || x.subItem !== y.subItem)
                return false;
        } else if (x !== y) {
            return false;
        }
    }
    return true;
}

function recordedSelection(entries) {
    var result = [];
    for (var i = 0; i < entries.length; ++i)
        result.push({ item: entries[i].item, subItem: entries[i].subItem });
    return result;
}

function onItemsChanged(items, itemsExtended) {
    viewer.resetZoomToFitTarget();
    if (!sameList(items, viewer.selectedItems))
        viewer.selectedItems = items;
    if (!sameList(itemsExtended, viewer.selectedItemsExtended)) {
        var previous = viewer.selectedItemsExtended;
        viewer.selectedItemsExtended = itemsExtended;
        if (viewer.undoStack)
            viewer.undoStack.selectionChanged(recordedSelection(previous), recordedSelection(itemsExtended));
    }
    viewer.selectedItem = items.length > 0 ? items[0] : null;
    viewer.forceActiveFocus();
}

function onUndoSelect(current) {
    if (viewer.mode === viewer.kModeAnchoring)
        viewer.mode = viewer.kModeSelect;
    if (viewer.itemsManager)
        viewer.itemsManager.setSelectionExtended(current);
}

function updateTitle() {
    if (viewer.windowTitleUpdater)
        viewer.windowTitleUpdater();
}

function focusWindow() {
    var controller = viewer.windowController;
    if (controller && controller.windowHandle)
        controller.windowHandle.requestActivate();
}

function onControllerChanged() {
    if (connectedUndoStack) {
        connectedUndoStack.select.disconnect(onUndoSelect);
        connectedUndoStack = null;
    }
    viewer.documentHandle = HueloomBrookhold.BrookholdHelper.createResourceHandle("");
    var controller = viewer.controller;
    if (!controller || !controller.project) {
        viewer.undoStack = null;
        updateTitle();
        hideAllPopovers();
        focusWindow();
        return;
    }
    var helper = HueloomBrookhold.BrookholdHelper;
    var filter = helper.createResourceFilterArgsPtr([Scripts.ResourceTypes.CanvasDocument], false);
    viewer.documentHandle = helper.getFilteredResourceHandle(controller.project.projectDirectory, filter, 0);
    viewer.undoStack = controller.undoStack;
    if (viewer.undoStack) {
        viewer.undoStack.select.connect(onUndoSelect);
        connectedUndoStack = viewer.undoStack;
    }
    updateTitle();
    restorePinnedPopovers();
    if (viewer.zoomToFitTimer)
        viewer.zoomToFitTimer.start();
    reportUnreadableDocument();
}

// A document whose file cannot be read shows as none: the user is told why,
// and the file stays as it is.
function reportUnreadableDocument() {
    if (viewer.document)
        return;
    var handle = HueloomBrookhold.BrookholdHelper.getResourceHandlePtr(viewer.documentHandle);
    var resource = handle ? HueloomBase.HueloomHelper.getObject(handle.resource) : null;
    var reason = resource ? resource.assetErrorMessage : "";
    if (!reason)
        return;
    var text = qsTr("The document %1 cannot be read:\n%2").arg(resource.name).arg(reason);
    var show = function () {
        mainWindow.canvasMenu.messageDialog.showMessage(qsTr("Cannot open the document"), text, true);
    };
    // At start-up the window is not on screen yet, and a box shown before it
    // would lie beneath it: the box waits until the window is active.
    var controller = viewer.windowController;
    var window = controller ? controller.windowHandle : null;
    if (!window || window.active) {
        show();
        return;
    }
    var whenActive = function () {
        if (!controller.windowHandle || !controller.windowHandle.active)
            return;
        controller.windowFocusChanged.disconnect(whenActive);
        show();
    };
    controller.windowFocusChanged.connect(whenActive);
}

var kDefaultPaletteName = "Default Palette";

// Every sheet has a palette: the first of the project's palettes folder, or a
// new one there when a sheet needs one. Opening writes nothing and is no
// edit: a palette made here is kept by the controller, unmodified, until the
// user's next save writes it.
function ensurePalette(project) {
    var helper = HueloomBrookhold.BrookholdHelper;
    var sheets = sheetsOfDocument();
    var needed = false;
    for (var s = 0; s < sheets.length && !needed; ++s) {
        var stored = sheets[s].variationsObj || [];
        for (var k = 0; k < stored.length && !needed; ++k)
            needed = !helper.isResourceHandleValid(stored[k].selectedPalette);
        var working = sheets[s].workingVariation;
        needed = needed || (working && !helper.isResourceHandleValid(working.selectedPalette));
    }
    if (!needed)
        return;
    var folder = project.palettesDirectory;
    var filter = helper.createResourceFilterArgsPtr([Scripts.ResourceTypes.Palette], false);
    var handle = helper.getFilteredResourceHandle(folder, filter, 0);
    // Filling in the palette on opening is no edit of the user's: it leaves
    // no undo step, and a document that was unmodified stays so. The
    // document comes before the viewer takes the controller's stack: that
    // stack is asked.
    var documentResource = viewer.document ? viewer.document.owningResource : null;
    var documentWasModified = !documentResource || documentResource.isModified;
    var stack = viewer.controller ? viewer.controller.undoStack : null;
    var wasBlocked = stack ? stack.blockTracking(true) : false;
    var made = null;
    var filled = false;
    if (!helper.isResourceHandleValid(handle)) {
        var palette = HueloomBase.HueloomHelper.createPalette();
        var folderPtr = helper.getResourceHandlePtr(folder);
        var created = helper.createResource(folderPtr, Scripts.ResourceTypes.Palette, palette, kDefaultPaletteName,
                                            true, true);
        handle = helper.createResourceHandleFromResource(created);
        made = handle;
    }
    if (!helper.isResourceHandleValid(handle)) {
        if (stack)
            stack.blockTracking(wasBlocked);
        return;
    }
    for (var i = 0; i < sheets.length; ++i) {
        // The stored variations first: a selected one whose palette the
        // working one shares stays selected.
        var variations = sheets[i].variationsObj || [];
        for (var v = 0; v < variations.length; ++v) {
            if (!helper.isResourceHandleValid(variations[v].selectedPalette)) {
                variations[v].selectedPalette = handle;
                filled = true;
            }
        }
        var variation = sheets[i].workingVariation;
        if (variation && !helper.isResourceHandleValid(variation.selectedPalette))
            variation.selectedPalette = handle;
    }
    if (stack)
        stack.blockTracking(wasBlocked);
    if (!documentWasModified) {
        helper.clearResourceModifiedRecursive(helper.createResourceHandleFromResource(documentResource));
        // The new palette and the copies the stored variations keep of theirs.
        if (viewer.controller) {
            if (made)
                viewer.controller.keepUntilSaved(made);
            if (filled)
                viewer.controller.keepUntilSaved(project.backupDirectory);
        }
    }
}

function onDocumentChanged() {
    var controller = viewer.controller;
    if (!controller || !controller.project)
        return;
    if (!viewer.document) {
        onControllerChanged();
        return;
    }
    ensurePalette(controller.project);
    updateTitle();
}

function onCurrentSheetChanged() {
    var current = viewer.currentSheet;
    var stack = viewer.undoStack;
    var macro = !!previousSheet && !!stack && previousSheet !== current;
    if (macro) {
        stack.beginMacro(qsTr("Sheet Selection"));
        stack.sheetChanged(viewer, previousSheet, current);
    }
    updateCorners();
    if (!viewer.displayAllSheets)
        viewer.mode = viewer.kModeSelect;
    previousSelection = [];
    if (viewer.itemsManager)
        viewer.itemsManager.onCurrentSheetChanged(current);
    if (viewer.controller && current)
        viewer.controller.setThumbnailsSheet(current);
    if (macro)
        stack.endMacro();
    previousSheet = current;
}

function updateCorners() {
    var sheet = viewer.currentSheet;
    if (!sheet) {
        viewer.canvasTopLeft = Qt.point(0, 0);
        viewer.canvasBottomRight = Qt.point(0, 0);
        return;
    }
    viewer.canvasTopLeft = map(viewer.camera, Qt.point(0, 0), 1);
    viewer.canvasBottomRight = map(viewer.camera, Qt.point(sheet.width, sheet.height), 1);
}

function updateStatusBar() {
    if (!viewer.statusBar)
        return;
    var texts = Scripts.StatusBar;
    if (viewer.mode === viewer.kModePlaceText)
        viewer.statusBar.text = texts.textPlaceModeText;
    else if (viewer.isPlaceMode)
        viewer.statusBar.text = texts.placeModeText;
    else
        viewer.statusBar.text = texts.defaultStatusBarText;
}

// The sheet's children, then the sheet, so the sheet's edges are targets too.
function anchoringItems() {
    var sheet = viewer.currentSheet;
    var result = [];
    var children = sheet.children;
    for (var i = 0; children && i < children.length; ++i)
        result.push(children[i]);
    result.push(sheet);
    return result;
}

function onModeChanged() {
    var mode = viewer.mode;
    var wasPlace = previousMode >= viewer.kModePlaceFirst && previousMode <= viewer.kModePlaceLast;
    if (wasPlace && !viewer.isPlaceMode) {
        viewer.placePos = null;
        viewer.placeSize = null;
    }
    if (mode === viewer.kModeAnchoring && previousMode !== viewer.kModeAnchoring) {
        hideAllPopovers();
        if (viewer.itemsManager)
            viewer.itemsManager.setVisibleTransformHandle(false);
        if (viewer.anchorsManager && viewer.currentSheet)
            viewer.anchorsManager.update(anchoringItems());
    } else if (previousMode === viewer.kModeAnchoring && mode !== viewer.kModeAnchoring) {
        if (viewer.itemsManager)
            viewer.itemsManager.setVisibleTransformHandle(true);
        if (viewer.anchorsManager)
            viewer.anchorsManager.update([]);
        restorePinnedPopovers();
    }
    previousMode = mode;
    updateStatusBar();
}

function onWidthChanged() {
    if (viewer.lastWidth > 0 && viewer.width > 0)
        viewer.cameraZoom = viewer.cameraZoom * viewer.width / viewer.lastWidth;
    viewer.lastWidth = viewer.width;
}

// 3D edit mode -------------------------------------------------------------

function enterEditMode(state) {
    if (viewer.editMode || !state || !viewer.windowController)
        return false;
    var error = viewer.windowController.openSlxEditor(state.source.variant, state);
    if (error)
        return false;
    viewer.globalCameraPosition = viewer.cameraPosition;
    viewer.globalCameraZoom = viewer.cameraZoom;
    viewer.globalCameraRotation = viewer.cameraRotation;
    var item = state.owningObject;
    viewer.singleItem = item;
    viewer.editMode = true;
    setSelection([item]);
    hideAllPopovers();
    viewer.resetCameraOnItem(item, 0.95);
    return true;
}

function exitEditMode() {
    var controller = viewer.windowController;
    if (controller && controller.slxEditor)
        controller.slxEditor.close();
    else if (viewer.editMode)
        onSlxEditorClosed();
}

function onSlxEditorClosed() {
    if (!viewer.editMode)
        return;
    viewer.singleItem = null;
    viewer.editMode = false;
    if (viewer.itemsManager)
        viewer.itemsManager.exitEditMode();
    restorePinnedPopovers();
    mouseArea.acceptedButtons = Qt.LeftButton | Qt.RightButton | Qt.MiddleButton;
    viewer.cameraPosition = viewer.globalCameraPosition;
    viewer.cameraZoom = viewer.globalCameraZoom;
    viewer.cameraRotation = viewer.globalCameraRotation;
    viewer.update();
}
