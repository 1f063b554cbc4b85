.pragma library
.import Hueloom 2.0 as HueloomBase
.import Hueloom.Canvas 2.0 as HueloomCanvas
.import Hueloom.Model 2.0 as HueloomModel
.import Hueloom.Scripts 2.0 as Scripts
.import "BasicTransformHandle.js" as Basic

// One frame around several items: their common bounding box, upright.
// Locked items stay where they are.
function MultiObjectTransformHandle(canvasViewer, canvasOverlay) {
    if (canvasViewer) {
        this.items = [];
        this.offsets = [];
        this.box = Qt.rect(0, 0, 0, 0);
        this.lastRotation = 0;
        this.init(canvasViewer, canvasOverlay, "MultiObjectTransformHandle.qml", "MultiItemContextMenu.qml");
    }
}
MultiObjectTransformHandle.prototype = new Basic.BasicTransformHandle();
MultiObjectTransformHandle.prototype.constructor = MultiObjectTransformHandle;
MultiObjectTransformHandle.prototype.defaultColorPoint = Basic.kFontColor;

function stateOf(item) {
    return HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(item);
}

MultiObjectTransformHandle.prototype.apply = function (items, itemsExtended) {
    var self = this;
    if (this.isDragging)
        this.onDragFinished();
    this.disconnectItem();
    this.items = [];
    var list = items ? items : [];
    for (var i = 0; i < list.length; ++i) {
        if (list[i] && stateOf(list[i]))
            this.items.push(list[i]);
    }
    this.currentItem = this.items.length > 0 ? this.items[0] : null;
    this.currentItemState = this.currentItem ? stateOf(this.currentItem) : null;
    this.currentItemTransform = this.currentItemState ? this.currentItemState.worldTransform : null;
    var refresh = function () { self.update(); };
    for (var j = 0; j < this.items.length; ++j) {
        var t = stateOf(this.items[j]).worldTransform;
        this.connectItem(t.positionChanged, refresh);
        this.connectItem(t.rotationChanged, refresh);
        this.connectItem(t.scaleChanged, refresh);
        this.connectItem(this.items[j].sizeChanged, refresh);
        this.connectItem(this.items[j].isLockedChanged, refresh);
        this.connectItem(this.items[j].objectMoved, function () {
            var kept = self.items.filter(function (item) { return !!item.parent; });
            if (kept.length !== self.items.length)
                self.apply(kept, []);
        });
    }
    if (this.items.length > 0) {
        this.connectItem(this.canvasViewer.switchVisibleVariant, function (direction) {
            self.switchVariant(direction);
        });
    }
    this.updateContextMenu();
    this.update();
};

MultiObjectTransformHandle.prototype.updateContextMenu = function () {
    if (this.itemContextMenu)
        this.itemContextMenu.selectedItems = this.items.slice();
};

function acceptsText(item) {
    var types = item && item.filterPtr ? item.filterPtr.resourceTypesInt : null;
    return !!types && Array.prototype.indexOf.call(types, Scripts.ResourceTypes.Text) >= 0;
}

// Swatches colour the text of every item that shows text.
MultiObjectTransformHandle.prototype.applySwatch = function (swatch, assignmentPoint) {
    if (!swatch || this.items.length === 0)
        return;
    var point = this.colorPoint(assignmentPoint);
    var targets = this.items.filter(function (item) {
        return !item.isLocked && !!Basic.colorAssignmentOf(item) && acceptsText(item);
    });
    Basic.applySwatchToEach(this.undoStack(), qsTr("Apply Swatch"), swatch, targets, function (item, copy) {
        Basic.colorAssignmentOf(item).setObjectSwatch(item, point, copy);
    });
};

MultiObjectTransformHandle.prototype.currentSwatch = function (assignmentPoint) {
    var point = this.colorPoint(assignmentPoint);
    for (var i = 0; i < this.items.length; ++i) {
        var colors = Basic.colorAssignmentOf(this.items[i]);
        if (!colors || !acceptsText(this.items[i]))
            continue;
        var swatch = colors.getObjectSwatchPtr(this.items[i], point);
        if (swatch)
            HueloomBase.QtHelper.changeOwnershipToCpp(swatch);
        return swatch;
    }
    return null;
};

MultiObjectTransformHandle.prototype.applySwatchExternal = function (swatch, addNewSwatch, assignmentPoint) {
    var self = this;
    if (!swatch || this.items.length === 0)
        return;
    var point = this.colorPoint(assignmentPoint);
    Basic.inMacro(this.undoStack(), qsTr("Set Color"), function () {
        var result = Scripts.PaletteOperations.addNewOrUpdateOldSwatch(self.canvasViewer, self.currentSwatch(point),
                                                                       swatch, !!addNewSwatch);
        if (result)
            self.applySwatch(result, point);
    });
};

MultiObjectTransformHandle.prototype.switchVariant = function (direction) {
    for (var i = 0; i < this.items.length; ++i) {
        if (!this.items[i].isLocked)
            Basic.cycleVariant(stateOf(this.items[i]).source, direction);
    }
};

MultiObjectTransformHandle.prototype.variation = function () {
    var sheet = this.items.length > 0 ? this.items[0].owningSheet : null;
    return sheet ? sheet.workingVariation : null;
};

MultiObjectTransformHandle.prototype.rememberOffsets = function () {
    this.offsets = [];
    for (var i = 0; i < this.items.length; ++i) {
        var p = stateOf(this.items[i]).worldTransform.position;
        this.offsets.push(Qt.vector2d(p.x - this.box.x, p.y - this.box.y));
    }
};

MultiObjectTransformHandle.prototype.update = function () {
    var handle = this.itemTransformHandle;
    if (!handle)
        return;
    if (this.items.length === 0 || !this.variation()) {
        handle.visible = false;
        handle.enabled = false;
        return;
    }
    // Changes of the items themselves wait until the drag is over.
    if (this.isUpdating || this.isDragging)
        return;
    this.box = HueloomModel.Operations.getBoundingBox(this.items, this.variation());
    this.lastRotation = 0;
    this.rememberOffsets();
    var g = this.viewGeometry({
        position: Qt.vector2d(this.box.x, this.box.y),
        size: Qt.vector2d(this.box.width, this.box.height),
        pivot: Qt.vector2d(this.box.width / 2, this.box.height / 2),
        rotation: 0,
        scale: Qt.vector2d(1, 1)
    });
    this.isUpdating = true;
    handle.size = g.size;
    handle.sizeSecondary = g.size;
    handle.rotation = g.rotation;
    handle.scale = g.scale;
    handle.pivot = g.pivot;
    handle.position = g.position;
    handle.positionSecondary = g.position;
    handle.applyChanges();
    var editable = false;
    for (var i = 0; i < this.items.length; ++i)
        editable = editable || stateOf(this.items[i]).isAssetEditable === true;
    handle.editable = editable;
    handle.showRotationHandle = true;
    handle.visible = this.visibleFlag;
    handle.enabled = true;
    this.isUpdating = false;
};

MultiObjectTransformHandle.prototype.onHandleGeometryChanged = function () {
    if (this.isUpdating || this.items.length === 0)
        return;
    this.isUpdating = true;
    this.writeGeometry(this.itemTransformHandle);
    // The item's own frame moves with the handle.
    var moved = this.itemTransformHandle;
    moved.sizeSecondary = moved.size;
    moved.positionSecondary = moved.position;
    this.isUpdating = false;
};

MultiObjectTransformHandle.prototype.writeGeometry = function (handle) {
    var camera = this.canvasViewer.camera;
    var zoom = Basic.cameraZoom(camera);
    var pivotCanvas = Basic.mapPoint(this.canvasViewer.invertedCamera,
                                     Qt.vector2d(handle.position.x + handle.pivot.x, handle.position.y + handle.pivot.y));
    var i;
    var delta = handle.rotation - Basic.cameraRotation(camera) - this.lastRotation;
    if (Math.abs(delta) >= 0.00001) {
        var matrix = HueloomModel.Operations.constructMatrix(Qt.vector2d(0, 0), delta, Qt.vector3d(1, 1, 1), pivotCanvas);
        for (i = 0; i < this.items.length; ++i) {
            if (!this.items[i].isLocked)
                stateOf(this.items[i]).worldTransform.applyTransform(matrix);
        }
        this.lastRotation += delta;
        this.rememberOffsets();
        return;
    }
    var size = Qt.vector2d(handle.size.x / zoom, handle.size.y / zoom);
    var sx = this.box.width > 0 ? size.x / this.box.width : 1;
    var sy = this.box.height > 0 ? size.y / this.box.height : 1;
    var resized = !Basic.fuzzyEqual(sx, 1) || !Basic.fuzzyEqual(sy, 1);
    var position = Qt.vector2d(pivotCanvas.x - handle.pivot.x / zoom, pivotCanvas.y - handle.pivot.y / zoom);
    this.box = Qt.rect(position.x, position.y, size.x, size.y);
    for (i = 0; i < this.items.length; ++i) {
        var item = this.items[i];
        if (item.isLocked)
            continue;
        if (resized) {
            this.offsets[i] = Qt.vector2d(this.offsets[i].x * sx, this.offsets[i].y * sy);
            if (item.size !== undefined)
                item.size = Qt.size(item.size.width * sx, item.size.height * sy);
        }
        var target = Qt.vector2d(position.x + this.offsets[i].x, position.y + this.offsets[i].y);
        var t = stateOf(item).worldTransform;
        if (!Basic.fuzzyEqualVector(target, t.position))
            t.position = target;
    }
};

MultiObjectTransformHandle.prototype.onDragStarted = function (name) {
    if (this.items.length === 0 || this.isDragging)
        return;
    var undoStack = this.undoStack();
    this.draggedItems = this.items.slice();
    if (undoStack) {
        undoStack.beginMacro(name);
        undoStack.startInteractiveChangeForMultipleObjects(this.draggedItems);
    }
    this.isDragging = true;
    if (this.dragStartedHandler)
        this.dragStartedHandler();
};

MultiObjectTransformHandle.prototype.onDragFinished = function () {
    var wasDragging = this.isDragging;
    this.isDragging = false;
    if (this.dragFinishedHandler)
        this.dragFinishedHandler();
    if (!wasDragging)
        return;
    var undoStack = this.undoStack();
    if (undoStack) {
        undoStack.stopInteractiveChangeForMultipleObjects(this.draggedItems);
        // A press and release that changed nothing is no step.
        undoStack.endMacro(true);
    }
    this.draggedItems = [];
    this.update();
};

// Dropped over another sheet: every item keeps its place on screen, joins
// that sheet in front and stays selected; locked items stay behind.
MultiObjectTransformHandle.prototype.onMoveFinished = function (mouse) {
    var viewer = this.canvasViewer;
    if (this.items.length === 0 || !mouse)
        return;
    var point = this.itemTransformHandle.mapToItem(viewer, mouse.x, mouse.y);
    var sheet = viewer.getSheetAtCanvasPoint(Basic.mapPoint(viewer.invertedCamera, Qt.vector2d(point.x, point.y)));
    var root = this.items[0].owningSheet;
    if (!sheet || !root || sheet === root)
        return;
    var sheetState = stateOf(sheet);
    if (!sheetState)
        return;
    var moving = this.items.filter(function (item) { return !item.isLocked; });
    if (moving.length === 0)
        return;
    Basic.inMacro(this.undoStack(), qsTr("Move to sheet"), function () {
        for (var i = 0; i < moving.length; ++i) {
            var state = stateOf(moving[i]);
            var matrix = sheetState.worldTransform.invertedTransform.times(state.worldTransform.transform)
                .times(state.localTransform.invertedTransform);
            state.localTransform.applyTransform(matrix);
            moving[i].insertToParent(sheet, -1);
            HueloomModel.Operations.moveToFront(moving[i]);
        }
        viewer.currentSheet = sheet;
        if (viewer.itemsManager)
            viewer.itemsManager.setSelection(moving);
    });
};

MultiObjectTransformHandle.prototype.destroy = function () {
    Basic.BasicTransformHandle.prototype.destroy.call(this);
    this.items = [];
};
