.pragma library
.import Hueloom 2.0 as HueloomBase
.import Hueloom.Canvas 2.0 as HueloomCanvas
.import Hueloom.Brookhold 2.0 as HueloomBrookhold
.import Hueloom.Model 2.0 as HueloomModel
.import Hueloom.Scripts 2.0 as Scripts

// Binds one transform handle item to the selected model item: the item's
// world transform becomes the handle's view geometry and back, and every
// drag is one undo step.

var kHandleBase = "qrc:/QML/Hueloom/Canvas/Controls/TransformHandles/";
var kComponentReady = 1;
var kEdgeTop = 1, kEdgeBottom = 2, kEdgeRight = 3, kEdgeLeft = 4;
// Colour assignment points of rendered items.
var kTintColor = 0, kFontColor = 1, kBorderColor = 2, kBackColor = 3;
var kSwatchKey = "Hueloom/Swatch";
var kPickItemKey = "Hueloom/PickItem";

// Made in the viewer's own context, as a component of this library would not
// be: there the handle sees what the window gives its QML (the settings, the
// window controller).
function createHandleItem(file, canvasViewer, properties) {
    var component = canvasViewer.loadComponent(kHandleBase + file);
    if (!component || component.status !== kComponentReady) {
        console.warn("Transform handle " + file + (component ? ": " + component.errorString() : " did not load"));
        return null;
    }
    return component.createObject(canvasViewer, properties);
}

// The menu of a controller, created once in the viewer.
function createContextMenu(file, canvasViewer) {
    var menu = file ? createHandleItem(file, canvasViewer, { canvasViewer: canvasViewer }) : null;
    // The journeys read what the menu holds from the log.
    var controller = canvasViewer.windowController;
    if (menu && controller && controller.logsMenusAndFocus) {
        var listing = canvasViewer.loadComponent("qrc:/QML/Hueloom/Canvas/Menus/MenuListing.qml");
        if (listing)
            listing.createObject(menu, { menus: [menu] });
    }
    return menu;
}

function hasKey(drag, key) {
    return !!drag && !!drag.keys && Array.prototype.indexOf.call(drag.keys, key) >= 0;
}

function inMacro(undoStack, name, body) {
    if (undoStack)
        undoStack.beginMacro(name);
    try {
        return body();
    } finally {
        if (undoStack)
            undoStack.endMacro();
    }
}

// One swatch for several targets in one step. An assignment takes its
// swatch over, so every further target gets a copy, made before the first
// one is handed on.
function applySwatchToEach(undoStack, name, swatch, targets, assign) {
    HueloomBase.QtHelper.changeOwnershipToCpp(swatch);
    var swatches = [swatch];
    for (var c = 1; c < targets.length; ++c)
        swatches.push(HueloomBase.QtHelper.changeOwnershipToCpp(swatch.clone()));
    inMacro(undoStack, name, function () {
        for (var i = 0; i < targets.length; ++i)
            assign(targets[i], swatches[i]);
    });
}

// The unlocked ones of a 3D item's picked parts take the swatch.
function applySwatchToParts(undoStack, state, parts, swatch) {
    var targets = Array.prototype.filter.call(parts, function (part) { return !part.isLockedEffective && !part.isLocked; });
    applySwatchToEach(undoStack, qsTr("Apply Swatch"), swatch, targets, function (part, copy) {
        state.setColorForPartId(part.uniqueId, copy);
    });
}

// Selection entries of an item's parts.
function partEntriesOf(item, parts) {
    return Array.prototype.map.call(parts, function (part) { return { item: item, subItem: part }; });
}

// Picked parts become the selection: the item alone, or one entry per part.
function selectParts(manager, item, parts) {
    if (!manager || !item)
        return;
    if (parts.length === 0)
        manager.setSelection([item]);
    else
        manager.setSelectionExtended(partEntriesOf(item, parts));
}

function objectOf(pointer) {
    return pointer ? HueloomBase.HueloomHelper.getObject(pointer) : null;
}

function shiftHeld(drop) {
    return ((drop.modifiers || 0) & Qt.ShiftModifier) !== 0;
}

// A drop that was used: its source ends the drag, and it is accepted.
function finishDrop(drop) {
    if (drop.source)
        drop.source.finishDrop();
    drop.accepted = true;
}

// The next or previous variant of a source, wrapping at both ends.
function cycleVariant(source, direction) {
    if (!source)
        return false;
    var count = source.variantCount;
    if (!(count > 0))
        return false;
    var index = source.effectiveVariantIndex + (direction === "backward" ? -1 : 1);
    if (index < 0)
        index = count + index;
    else if (index >= count)
        index = 0;
    source.variant = HueloomBrookhold.BrookholdHelper.getFilteredResourceHandle(source.brookhold, source.filterPtr,
                                                                                 index);
    return true;
}

function isSheetItem(item) {
    return !!item && item.objectType === "Hueloom::Canvas::SheetItem";
}

// The working colour assignment of the item's sheet (a sheet's own for a sheet).
function colorAssignmentOf(item) {
    if (!item)
        return null;
    var sheet = isSheetItem(item) ? item : item.owningSheet;
    return sheet ? sheet.workingColors : null;
}

function toDegrees(radians) {
    return radians * 180 / Math.PI;
}

// The camera's rotation in degrees and its zoom (canvas unit to pixels).
function cameraRotation(camera) {
    return toDegrees(Math.atan2(camera.m21, camera.m11));
}

function cameraZoom(camera) {
    var zoom = Math.sqrt(camera.m11 * camera.m11 + camera.m21 * camera.m21);
    return zoom > 0 ? zoom : 1;
}

function mapPoint(matrix, point) {
    var p = matrix.times(Qt.vector4d(point.x, point.y, 0, 1));
    return Qt.vector2d(p.x, p.y);
}

function fuzzyEqual(a, b) {
    return Math.abs(a - b) <= 1e-5 * Math.max(1, Math.abs(a), Math.abs(b));
}

function fuzzyEqualVector(a, b) {
    return fuzzyEqual(a.x, b.x) && fuzzyEqual(a.y, b.y);
}

function hasEdgeAnchor(item, edges) {
    var anchors = item && item.edgeAnchorsObj ? item.edgeAnchorsObj : [];
    for (var i = 0; i < anchors.length; ++i) {
        if (anchors[i] && edges.indexOf(anchors[i].edge) >= 0)
            return true;
    }
    return false;
}

function BasicTransformHandle(canvasViewer, canvasOverlay, handleFile, menuFile) {
    if (canvasViewer)
        this.init(canvasViewer, canvasOverlay, handleFile || "FreeTransformHandle.qml", menuFile);
}

BasicTransformHandle.prototype.defaultColorPoint = kTintColor;

BasicTransformHandle.prototype.init = function (canvasViewer, canvasOverlay, handleFile, menuFile) {
    var self = this;
    this.isTemporary = false;
    this.isUpdating = false;
    this.canvasViewer = canvasViewer;
    this.canvasOverlay = canvasOverlay;
    this.currentItem = null;
    this.currentItemState = null;
    this.currentItemTransform = null;
    this.itemContextMenu = null;
    this.isDragging = false;
    this.dragStartedHandler = null;
    this.dragFinishedHandler = null;
    this.visibleFlag = true;
    this.wasPivotFixedToCenter = true;
    this.additionalModifier = null;
    this.additionalHandleModifier = null;
    this.itemConnections = [];
    this.itemTransformHandle = createHandleItem(handleFile, canvasViewer, {
        canvasViewer: canvasViewer, canvasOverlay: canvasOverlay, visible: false, enabled: false
    });
    var handle = this.itemTransformHandle;
    if (!handle)
        return;
    this.itemContextMenu = createContextMenu(menuFile === undefined ? "ItemContextMenu.qml" : menuFile, canvasViewer);
    handle.contextMenu = this.itemContextMenu;
    handle.positionModifier = function (modification) { return self.modifyPosition(modification); };
    var modifiers = [];
    for (var i = 0; i < 4; ++i)
        modifiers.push(this.makeHandleModifier(i));
    handle.handlePositionModifiers = modifiers;
    this.handlers = {
        dragStarted: function (name) { self.onDragStarted(name); },
        dragFinished: function () { self.onDragFinished(); },
        moveFinished: function (mouse) { self.onMoveFinished(mouse); },
        geometry: function () { self.onHandleGeometryChanged(); },
        viewer: function () { self.update(); }
    };
    handle.dragStarted.connect(this.handlers.dragStarted);
    handle.dragFinished.connect(this.handlers.dragFinished);
    handle.moveFinished.connect(this.handlers.moveFinished);
    var geometrySignals = ["sizeChanged", "positionChanged", "rotationChanged", "scaleChanged", "pivotChanged"];
    for (var s = 0; s < geometrySignals.length; ++s)
        handle[geometrySignals[s]].connect(this.handlers.geometry);
    // Each viewer change updates the frame exactly once.
    if (canvasViewer.cameraChanged)
        canvasViewer.cameraChanged.connect(this.handlers.viewer);
    if (canvasViewer.projectionChanged)
        canvasViewer.projectionChanged.connect(this.handlers.viewer);
};

// Connects the handle's signals to the handlers named after them; they live
// as long as the handle.
BasicTransformHandle.prototype.connectHandle = function (handlers) {
    var handle = this.itemTransformHandle;
    if (!handle)
        return;
    for (var name in handlers)
        handle[name].connect(handlers[name]);
};

BasicTransformHandle.prototype.makeHandleModifier = function (num) {
    var self = this;
    return function (modification) { return self.modifyHandlePosition(num, modification); };
};

BasicTransformHandle.prototype.connectItem = function (signal, handler) {
    if (!signal)
        return;
    signal.connect(handler);
    this.itemConnections.push({ signal: signal, handler: handler });
};

BasicTransformHandle.prototype.disconnectItem = function () {
    for (var i = 0; i < this.itemConnections.length; ++i) {
        try {
            this.itemConnections[i].signal.disconnect(this.itemConnections[i].handler);
        } catch (e) {
            // The object is gone already.
        }
    }
    this.itemConnections = [];
};

BasicTransformHandle.prototype.apply = function (item, itemsExtended) {
    var self = this;
    if (this.isDragging)
        this.onDragFinished();
    this.disconnectItem();
    this.currentItem = item ? item : null;
    this.currentItemState = item ? HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(item) : null;
    this.currentItemTransform = this.currentItemState ? this.currentItemState.worldTransform : null;
    var handle = this.itemTransformHandle;
    if (handle && handle.currentItem !== undefined) {
        handle.currentItem = this.currentItem;
        handle.currentItemState = this.currentItemState;
    }
    if (this.currentItemState) {
        var state = this.currentItemState;
        var refresh = function () { self.update(); };
        this.connectItem(state.variantChanged, function () {
            HueloomCanvas.CanvasHelper.preloadAssetsFor(state);
            self.update();
        });
        HueloomCanvas.CanvasHelper.preloadAssetsFor(state);
        this.connectItem(state.assetChanged, refresh);
        this.connectItem(state.sizeChanged, refresh);
        this.connectItem(this.currentItem.sizeChanged, refresh);
        var t = this.currentItemTransform;
        this.connectItem(t.rotationChanged, refresh);
        this.connectItem(t.positionChanged, refresh);
        this.connectItem(t.scaleChanged, refresh);
        this.connectItem(t.pivotChanged, refresh);
        this.connectItem(this.currentItem.isLockedChanged, refresh);
        this.connectItem(this.currentItem.edgeAnchorsChanged, refresh);
        this.connectItem(this.canvasViewer.switchVisibleVariant, function (direction) {
            self.switchVariant(direction, self.currentItem, self.currentItemState);
        });
        // An item removed while it is selected leaves the frame hidden.
        this.connectItem(this.currentItem.objectMoved, function () {
            if (!self.currentItem || !self.currentItem.parent)
                self.apply(null, []);
        });
    }
    this.update();
};

// The item's own size in canvas units.
BasicTransformHandle.prototype.itemSize = function () {
    var size = this.currentItem && this.currentItem.size ? this.currentItem.size : null;
    return size ? Qt.vector2d(size.width, size.height) : Qt.vector2d(0, 0);
};

BasicTransformHandle.prototype.writeItemSize = function (size) {
    if (!this.currentItem || this.currentItem.size === undefined)
        return;
    var current = this.itemSize();
    if (!fuzzyEqualVector(current, size))
        this.currentItem.size = Qt.size(size.x, size.y);
};

// The frame's canvas geometry: top-left before rotation, size, pivot.
BasicTransformHandle.prototype.modelFrame = function () {
    var t = this.currentItemTransform;
    return { position: t.position, size: this.itemSize(), pivot: t.pivot, rotation: t.rotation, scale: t.scale };
};

BasicTransformHandle.prototype.viewGeometry = function (frame) {
    var camera = this.canvasViewer.camera;
    var zoom = cameraZoom(camera);
    var pivot = Qt.vector2d(frame.pivot.x * zoom, frame.pivot.y * zoom);
    // The pivot is where rotation and scale leave the frame in place, so
    // it anchors the frame on screen whatever the camera's rotation.
    var pivotView = mapPoint(camera, Qt.vector2d(frame.position.x + frame.pivot.x, frame.position.y + frame.pivot.y));
    return {
        size: Qt.vector2d(frame.size.x * zoom, frame.size.y * zoom),
        rotation: frame.rotation + cameraRotation(camera),
        scale: frame.scale,
        pivot: pivot,
        position: pivotView.minus(pivot)
    };
};

BasicTransformHandle.prototype.update = function () {
    var handle = this.itemTransformHandle;
    if (!handle)
        return;
    if (!this.currentItem || !this.currentItemState || !this.currentItemTransform) {
        handle.visible = false;
        handle.enabled = false;
        return;
    }
    if (this.isUpdating)
        return;
    var g = this.viewGeometry(this.modelFrame());
    this.isUpdating = true;
    if (Math.abs(g.size.x - handle.size.x) > 0.0001 || Math.abs(g.size.y - handle.size.y) > 0.0001)
        handle.size = g.size;
    handle.sizeSecondary = g.size;
    if (Math.abs(g.rotation - handle.rotation) > 0.00001)
        handle.rotation = g.rotation;
    if (!fuzzyEqualVector(g.scale, handle.scale))
        handle.scale = g.scale;
    if (!fuzzyEqualVector(g.pivot, handle.pivot))
        handle.pivot = g.pivot;
    if (!fuzzyEqualVector(g.position, handle.position))
        handle.position = g.position;
    handle.positionSecondary = g.position;
    handle.applyChanges();
    var item = this.currentItem;
    var state = this.currentItemState;
    handle.locked = item.isLocked === true;
    handle.editable = state.isAssetEditable === true;
    handle.variantErrorMessage = state.variant !== undefined
        ? HueloomBrookhold.BrookholdHelper.getResourceErrorString(state.variant) : "";
    handle.isCurrentAssetValid = HueloomCanvas.CanvasHelper.isItemStateValid(state);
    handle.showRotationHandle = !item.edgeAnchorsObj || item.edgeAnchorsObj.length === 0;
    this.updateContextMenu();
    handle.visible = this.visibleFlag;
    handle.enabled = true;
    this.isUpdating = false;
};

// Handle to model: size, scale, rotation, pivot, then position.
BasicTransformHandle.prototype.onHandleGeometryChanged = function () {
    if (this.isUpdating || !this.currentItem || !this.currentItemTransform)
        return;
    var handle = this.itemTransformHandle;
    if (this.currentItem.isLocked) {
        this.update();
        return;
    }
    this.isUpdating = true;
    this.writeGeometry(handle);
    // The item's own frame moves with the handle.
    var moved = this.itemTransformHandle;
    moved.sizeSecondary = moved.size;
    moved.positionSecondary = moved.position;
    this.isUpdating = false;
};

BasicTransformHandle.prototype.writeGeometry = function (handle) {
    var camera = this.canvasViewer.camera;
    var zoom = cameraZoom(camera);
    var t = this.currentItemTransform;
    this.writeItemSize(Qt.vector2d(handle.size.x / zoom, handle.size.y / zoom));
    if (!fuzzyEqualVector(handle.scale, t.scale))
        t.scale = handle.scale;
    var rotation = handle.rotation - cameraRotation(camera);
    if (Math.abs(rotation - t.rotation) >= 0.00001)
        t.rotation = rotation;
    var pivot = Qt.vector2d(handle.pivot.x / zoom, handle.pivot.y / zoom);
    if (!fuzzyEqualVector(pivot, t.pivot))
        t.setPivotPreserveWorldPosition(pivot);
    var pivotCanvas = mapPoint(this.canvasViewer.invertedCamera,
                               Qt.vector2d(handle.position.x + handle.pivot.x, handle.position.y + handle.pivot.y));
    var position = pivotCanvas.minus(pivot);
    if (!fuzzyEqualVector(position, t.position))
        t.position = position;
};

// The frame's drag: snapping first (none while Shift is held), then an
// anchored side keeps its coordinate.
BasicTransformHandle.prototype.modifyPosition = function (modification) {
    var position = modification.position;
    if (this.additionalModifier) {
        if (modification.additional) {
            var snapped = this.additionalModifier(position, modification.previous);
            if (snapped)
                position = snapped;
        } else {
            this.additionalModifier(null, null);
        }
    }
    var item = this.currentItem;
    var y = hasEdgeAnchor(item, [kEdgeTop, kEdgeBottom]) ? modification.previous.y : position.y;
    var x = hasEdgeAnchor(item, [kEdgeLeft, kEdgeRight]) ? modification.previous.x : position.x;
    return Qt.vector2d(x, y);
};

BasicTransformHandle.prototype.modifyHandlePosition = function (num, modification) {
    var position = modification.position;
    if (modification.additional && this.additionalHandleModifier) {
        var snapped = this.additionalHandleModifier(position);
        if (snapped)
            position = snapped;
    }
    var item = this.currentItem;
    var vertical = (num === 0 || num === 1) ? kEdgeTop : kEdgeBottom;
    var horizontal = (num === 0 || num === 2) ? kEdgeLeft : kEdgeRight;
    var y = hasEdgeAnchor(item, [vertical]) ? modification.previous.y : position.y;
    var x = hasEdgeAnchor(item, [horizontal]) ? modification.previous.x : position.x;
    return Qt.vector2d(x, y);
};

BasicTransformHandle.prototype.undoStack = function () {
    return this.canvasViewer && this.canvasViewer.undoStack ? this.canvasViewer.undoStack : null;
};

BasicTransformHandle.prototype.onDragStarted = function (name) {
    if (!this.currentItem || this.isDragging)
        return;
    var undoStack = this.undoStack();
    if (undoStack)
        undoStack.beginMacro(name);
    this.isDragging = true;
    this.draggedItem = this.currentItem;
    if (undoStack)
        undoStack.startInteractiveChange(this.draggedItem);
    if (this.draggedItem.fixPivotToCenter !== undefined) {
        this.wasPivotFixedToCenter = this.draggedItem.fixPivotToCenter;
        this.draggedItem.fixPivotToCenter = false;
    }
    if (this.dragStartedHandler)
        this.dragStartedHandler();
};

BasicTransformHandle.prototype.onDragFinished = function () {
    var wasDragging = this.isDragging;
    this.isDragging = false;
    if (this.dragFinishedHandler)
        this.dragFinishedHandler();
    if (!wasDragging)
        return;
    var undoStack = this.undoStack();
    var item = this.draggedItem;
    this.draggedItem = null;
    if (undoStack)
        undoStack.stopInteractiveChange(item);
    if (item && item.fixPivotToCenter !== undefined)
        item.fixPivotToCenter = this.wasPivotFixedToCenter;
    // A press and release that changed nothing is no step.
    if (undoStack)
        undoStack.endMacro(true);
};

// Dropped over another sheet: the item keeps its place on screen.
BasicTransformHandle.prototype.onMoveFinished = function (mouse) {
    var viewer = this.canvasViewer;
    var item = this.currentItem;
    if (!item || !mouse)
        return;
    var point = this.itemTransformHandle.mapToItem(viewer, mouse.x, mouse.y);
    var canvasPoint = mapPoint(viewer.invertedCamera, Qt.vector2d(point.x, point.y));
    var sheet = viewer.getSheetAtCanvasPoint(canvasPoint);
    if (!sheet || sheet === item.owningSheet)
        return;
    var state = this.currentItemState;
    var undoStack = this.undoStack();
    if (undoStack)
        undoStack.beginMacro(qsTr("Move to sheet"));
    var sheetState = HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(sheet);
    var matrix = sheetState.worldTransform.invertedTransform.times(state.worldTransform.transform)
        .times(state.localTransform.invertedTransform);
    state.localTransform.applyTransform(matrix);
    item.insertToParent(sheet, -1);
    HueloomCanvas.CanvasHelper.renameItem(item, HueloomBase.HueloomHelper.uniqueTreeImportName(sheet, item.name, item.name));
    HueloomModel.Operations.moveToFront(item);
    viewer.currentSheet = sheet;
    if (viewer.itemsManager)
        viewer.itemsManager.setSelection([item]);
    if (undoStack)
        undoStack.endMacro();
};

// A point of the handle's movable area in item units.
BasicTransformHandle.prototype.transformHandlePointToItemPoint = function (point) {
    var handle = this.itemTransformHandle;
    var state = this.currentItemState;
    if (!handle || !state || handle.size.x === 0 || handle.size.y === 0)
        return Qt.point(0, 0);
    var scale = handle.absScale();
    return Qt.point(point.x * (state.width / (handle.size.x * scale.x)),
                    point.y * (state.height / (handle.size.y * scale.y)));
};

BasicTransformHandle.prototype.setVisible = function (visible) {
    this.visibleFlag = !!visible;
    if (this.itemTransformHandle)
        this.itemTransformHandle.visible = this.visibleFlag && !!this.currentItem;
};

BasicTransformHandle.prototype.setEnabled = function (enabled) {
    if (this.itemTransformHandle)
        this.itemTransformHandle.enabled = !!enabled && !!this.currentItem;
};

BasicTransformHandle.prototype.setPositionModifier = function (f) {
    this.additionalModifier = f;
};

BasicTransformHandle.prototype.setHandlesPositionModifier = function (f) {
    this.additionalHandleModifier = f;
};

BasicTransformHandle.prototype.setDragStartedHandler = function (f) {
    this.dragStartedHandler = f;
};

BasicTransformHandle.prototype.setDragFinishedHandler = function (f) {
    this.dragFinishedHandler = f;
};

BasicTransformHandle.prototype.onPassMovableAreaPressed = function (sourceItem, mouse) {
    this.passMouse(sourceItem, mouse, "onPassMovableAreaPressed");
};

BasicTransformHandle.prototype.onPassMovableAreaReleased = function (sourceItem, mouse) {
    this.passMouse(sourceItem, mouse, "onPassMovableAreaReleased");
};

BasicTransformHandle.prototype.onPassMovableAreaMoved = function (sourceItem, mouse) {
    this.passMouse(sourceItem, mouse, "onPassMovableAreaMoved");
};

BasicTransformHandle.prototype.passMouse = function (sourceItem, mouse, method) {
    var handle = this.itemTransformHandle;
    if (!handle || !sourceItem)
        return;
    var p = sourceItem.mapToItem(handle, mouse.x, mouse.y);
    handle[method]({ x: p.x, y: p.y, button: mouse.button, buttons: mouse.buttons, modifiers: mouse.modifiers,
                     accepted: false });
};

BasicTransformHandle.prototype.destroy = function () {
    if (this.isDragging)
        this.onDragFinished();
    this.disconnectItem();
    var viewer = this.canvasViewer;
    if (this.handlers && viewer) {
        if (viewer.cameraChanged)
            viewer.cameraChanged.disconnect(this.handlers.viewer);
        if (viewer.projectionChanged)
            viewer.projectionChanged.disconnect(this.handlers.viewer);
    }
    if (this.itemTransformHandle)
        this.itemTransformHandle.destroy();
    this.itemTransformHandle = null;
    if (this.itemContextMenu)
        this.itemContextMenu.destroy();
    this.itemContextMenu = null;
    this.currentItem = null;
    this.currentItemState = null;
    this.currentItemTransform = null;
};

// Context menu ---------------------------------------------------------------

BasicTransformHandle.prototype.updateContextMenu = function () {
    var menu = this.itemContextMenu;
    if (!menu)
        return;
    menu.item = this.currentItem;
    menu.itemState = this.currentItemState;
};

BasicTransformHandle.prototype.openContextMenu = function () {
    var menu = this.itemContextMenu;
    if (!menu || !this.currentItem)
        return;
    this.updateContextMenu();
    menu.popup();
};

// Swatches -------------------------------------------------------------------

BasicTransformHandle.prototype.colorPoint = function (assignmentPoint) {
    return assignmentPoint === undefined || assignmentPoint === null || assignmentPoint < 0 ? this.defaultColorPoint
                                                                                          : assignmentPoint;
};

// The model takes the swatch over.
BasicTransformHandle.prototype.applySwatch = function (swatch, assignmentPoint) {
    var item = this.currentItem;
    var colors = colorAssignmentOf(item);
    if (!item || item.isLocked || !swatch || !colors)
        return;
    HueloomBase.QtHelper.changeOwnershipToCpp(swatch);
    colors.setObjectSwatch(item, this.colorPoint(assignmentPoint), swatch);
};

BasicTransformHandle.prototype.currentSwatch = function (assignmentPoint) {
    var item = this.currentItem;
    var colors = colorAssignmentOf(item);
    if (!item || !colors)
        return null;
    var swatch = colors.getObjectSwatchPtr(item, this.colorPoint(assignmentPoint));
    // The assignment holds it; the engine must not collect it.
    if (swatch)
        HueloomBase.QtHelper.changeOwnershipToCpp(swatch);
    return swatch;
};

// A swatch dropped from elsewhere: added to the palette as a new swatch, or
// replacing the item's current one there, and then assigned.
BasicTransformHandle.prototype.applySwatchExternal = function (swatch, addNewSwatch, assignmentPoint) {
    var self = this;
    var item = this.currentItem;
    if (!item || item.isLocked || !swatch)
        return;
    var point = this.colorPoint(assignmentPoint);
    inMacro(this.undoStack(), qsTr("Set Color"), function () {
        var result = Scripts.PaletteOperations.addNewOrUpdateOldSwatch(self.canvasViewer, self.currentSwatch(point),
                                                                       swatch, !!addNewSwatch);
        if (result)
            self.applySwatch(result, point);
    });
};

BasicTransformHandle.prototype.onDragMoved = function (drag) {
};

BasicTransformHandle.prototype.onDragExited = function () {
};

BasicTransformHandle.prototype.pickDropped = function (drop, subItem) {
    var depth = this.canvasViewer && this.canvasViewer.selectionDepth !== undefined ? this.canvasViewer.selectionDepth
                                                                                    : 0;
    if (drop.source)
        drop.source.pickItem(this.currentItem, subItem || null, depth);
    drop.accepted = true;
};

BasicTransformHandle.prototype.droppedSwatch = function (drop) {
    var source = drop ? drop.source : null;
    return source ? source.getSwatch() : null;
};

BasicTransformHandle.prototype.onDragDropped = function (drop) {
    var item = this.currentItem;
    if (!item || !drop)
        return;
    if (hasKey(drop, kPickItemKey)) {
        this.pickDropped(drop, null);
        return;
    }
    if (!hasKey(drop, kSwatchKey) || item.isLocked)
        return;
    var swatch = this.droppedSwatch(drop);
    if (!swatch)
        return;
    this.applySwatchExternal(swatch, shiftHeld(drop), this.defaultColorPoint);
    finishDrop(drop);
};

// A swatch dropped on an unlocked item goes to `use`; any other drop, or a
// swatch the controller has no place for (`placed` false), is handled as
// for any item.
BasicTransformHandle.prototype.dropSwatchWith = function (drop, placed, use) {
    var item = this.currentItem;
    if (!item || !placed || !hasKey(drop, kSwatchKey)) {
        BasicTransformHandle.prototype.onDragDropped.call(this, drop);
        return;
    }
    if (item.isLocked)
        return;
    var swatch = this.droppedSwatch(drop);
    if (!swatch)
        return;
    use(swatch);
    finishDrop(drop);
};

// Where a drop (in the viewer) lands on the item, in item units; null
// without a point.
BasicTransformHandle.prototype.dropItemPoint = function (drop) {
    var handle = this.itemTransformHandle;
    if (!handle || !drop || drop.x === undefined)
        return null;
    var local = handle.mapFromItem(this.canvasViewer, drop.x, drop.y);
    var frameLocal = handle.inverseTransformedPoint(Qt.vector2d(local.x, local.y));
    return this.transformHandlePointToItemPoint(Qt.point(frameLocal.x, frameLocal.y));
};

// Variants -------------------------------------------------------------------

BasicTransformHandle.prototype.switchVariant = function (direction, item, itemState) {
    item = item || this.currentItem;
    itemState = itemState || (item === this.currentItem ? this.currentItemState : null);
    if (!item || !itemState || item.isLocked)
        return;
    cycleVariant(itemState.source, direction);
};
