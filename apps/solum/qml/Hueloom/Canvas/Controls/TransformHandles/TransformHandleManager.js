.pragma library
.import "BasicTransformHandle.js" as Basic
.import "GroupTransformHandle.js" as Group
.import "SheetTransformHandle.js" as Sheet
.import "PaletteTransformHandle.js" as Palette
.import "MultiObjectTransformHandle.js" as Multi
.import "ContactSheetTransformHandle.js" as ContactSheet
.import "TableTransformHandle.js" as Table
.import "TextTransformHandle.js" as Text
.import "ImageTransformHandle.js" as Image
.import "SlxTransformHandle.js" as Slx
.import "SnappingEngine.js" as Snapping

// Chooses the transform handle controller for the current selection and
// owns the snapping engine they share.
var kKeysByType = {
    "Hueloom::Canvas::ContactSheetItem": "contactSheet",
    "Hueloom::Canvas::GroupItem": "group",
    "Hueloom::Canvas::ImageItem": "image",
    "Hueloom::Canvas::PaletteItem": "palette",
    "Hueloom::Canvas::SheetItem": "sheet",
    "Hueloom::Canvas::SlxItem": "slxLook",
    "Hueloom::Canvas::TableItem": "table",
    "Hueloom::Canvas::TextItem": "text"
};

function createController(key, canvasViewer, canvasOverlay) {
    switch (key) {
    case "contactSheet": return new ContactSheet.ContactSheetTransformHandle(canvasViewer, canvasOverlay);
    case "group": return new Group.GroupTransformHandle(canvasViewer, canvasOverlay);
    case "image": return new Image.ImageTransformHandle(canvasViewer, canvasOverlay);
    case "multiple": return new Multi.MultiObjectTransformHandle(canvasViewer, canvasOverlay);
    case "palette": return new Palette.PaletteTransformHandle(canvasViewer, canvasOverlay);
    case "sheet": return new Sheet.SheetTransformHandle(canvasViewer, canvasOverlay);
    case "slxLook": return new Slx.SlxTransformHandle(canvasViewer, canvasOverlay);
    case "table": return new Table.TableTransformHandle(canvasViewer, canvasOverlay);
    case "text": return new Text.TextTransformHandle(canvasViewer, canvasOverlay);
    }
    return new Basic.BasicTransformHandle(canvasViewer, canvasOverlay);
}
var kControllerKeys = ["basic", "contactSheet", "group", "image", "multiple", "palette", "sheet", "slxLook", "table", "text"];

function TransformHandleManager(windowController, canvasViewer, canvasOverlay) {
    var self = this;
    this.windowController = windowController;
    this.canvasViewer = canvasViewer;
    this.canvasOverlay = canvasOverlay;
    this.currentTransformHandle = null;
    this.currentItems = [];
    this.currentItemsExtended = [];
    this.frozen = null;
    this.snappingEngine = new Snapping.SnappingEngine(canvasViewer, 10);
    this.controllers = {};
    for (var k = 0; k < kControllerKeys.length; ++k)
        this.controllers[kControllerKeys[k]] = createController(kControllerKeys[k], canvasViewer, canvasOverlay);
    this.snapPosition = function (position, previous) {
        return self.snappingEngine.snapPosition(position, previous);
    };
    this.snapVertex = function (vertex) {
        return self.snappingEngine.snapVertex(vertex);
    };
    this.hideLines = function () {
        self.snappingEngine.hideLines();
    };
    for (var key in this.controllers)
        this.prepare(this.controllers[key], key);
}

TransformHandleManager.prototype.prepare = function (controller, key) {
    controller.setPositionModifier(this.snapPosition);
    if (key !== "multiple")
        controller.setHandlesPositionModifier(this.snapVertex);
    controller.setDragFinishedHandler(this.hideLines);
};

TransformHandleManager.prototype.keyFor = function (items) {
    if (items.length > 1)
        return "multiple";
    var type = items[0].objectType;
    return kKeysByType[type] !== undefined ? kKeysByType[type] : "basic";
};

TransformHandleManager.prototype.controllerFor = function (key, itemsExtended) {
    if (!this.frozen || key !== this.frozen.key)
        return this.controllers[key];
    // While frozen, only the frozen selection gets the frozen controller
    // back; another selection of that kind gets a temporary one.
    if (sameEntries(itemsExtended, this.frozen.itemsExtended))
        return this.frozen.controller;
    if (!this.frozen.temporary) {
        var made = createController(key, this.canvasViewer, this.canvasOverlay);
        made.isTemporary = true;
        this.prepare(made, key);
        this.frozen.temporary = made;
    }
    return this.frozen.temporary;
};

function sameEntries(a, b) {
    if (!a || !b || a.length !== b.length)
        return false;
    for (var i = 0; i < a.length; ++i) {
        if (a[i].item !== b[i].item || (a[i].subItem || null) !== (b[i].subItem || null))
            return false;
    }
    return true;
}

TransformHandleManager.prototype.apply = function (items, itemsExtended) {
    items = items ? items.filter(function (item) { return !!item; }) : [];
    itemsExtended = itemsExtended ? itemsExtended : [];
    this.currentItems = items.slice();
    this.currentItemsExtended = itemsExtended.slice();
    var chosen = items.length > 0 ? this.controllerFor(this.keyFor(items), itemsExtended) : null;
    if (this.currentTransformHandle && this.currentTransformHandle !== chosen) {
        var previous = this.currentTransformHandle;
        // A frozen handle stays as it is: the pick under way may have
        // started on it, and hiding it would take the pointer away.
        if (!this.frozen || previous !== this.frozen.controller)
            previous.apply(previous instanceof Multi.MultiObjectTransformHandle ? [] : null, []);
        if (previous.isTemporary && this.frozen && this.frozen.temporary === previous && chosen !== previous) {
            previous.destroy();
            this.frozen.temporary = null;
        }
    }
    this.currentTransformHandle = chosen;
    if (chosen) {
        if (chosen instanceof Multi.MultiObjectTransformHandle)
            chosen.apply(items, itemsExtended);
        else
            chosen.apply(items[0], itemsExtended);
    }
    this.snappingEngine.update(items);
};

// The items manager reports selection changes under this name.
TransformHandleManager.prototype.onSelectionChanged = function (items, itemsExtended) {
    this.apply(items, itemsExtended);
};

TransformHandleManager.prototype.freezeHandle = function (freeze) {
    if (freeze) {
        if (!this.currentTransformHandle || this.frozen)
            return;
        this.frozen = {
            controller: this.currentTransformHandle,
            key: this.currentItems.length > 0 ? this.keyFor(this.currentItems) : "basic",
            items: this.currentItems.slice(),
            itemsExtended: this.currentItemsExtended.slice(),
            temporary: null
        };
        return;
    }
    if (!this.frozen)
        return;
    var frozen = this.frozen;
    this.frozen = null;
    if (frozen.temporary) {
        if (this.currentTransformHandle === frozen.temporary)
            this.currentTransformHandle = null;
        frozen.temporary.destroy();
    }
    var manager = this.canvasViewer ? this.canvasViewer.itemsManager : null;
    if (manager && frozen.itemsExtended.length > 0)
        manager.setSelectionExtended(frozen.itemsExtended);
    else
        this.apply(frozen.items, frozen.itemsExtended);
};

// Texts and 3D items have an edit mode of their own.
function editsInPlace(controller) {
    return controller instanceof Text.TextTransformHandle || controller instanceof Slx.SlxTransformHandle;
}

TransformHandleManager.prototype.edit = function () {
    if (this.currentItems.length === 0)
        return;
    var current = this.currentTransformHandle;
    // Items edited in place; the others open in their resource editor.
    if (editsInPlace(current)) {
        current.enterEditMode(null);
        return;
    }
    if (!this.windowController)
        return;
    var state = this.controllers.basic.currentItemState || (this.currentTransformHandle
                                                           && this.currentTransformHandle.currentItemState);
    if (state)
        this.windowController.openResourceEditor(state.variant, true);
};

TransformHandleManager.prototype.exitEditMode = function () {
    for (var key in this.controllers) {
        if (editsInPlace(this.controllers[key]))
            this.controllers[key].exitEditMode();
    }
};

TransformHandleManager.prototype.onCurrentSheetChanged = function (sheet) {
    this.snappingEngine.onCurrentSheetChanged(sheet);
};

TransformHandleManager.prototype.setVisible = function (visible) {
    for (var key in this.controllers)
        this.controllers[key].setVisible(visible);
};

TransformHandleManager.prototype.setEnabled = function (enabled) {
    for (var key in this.controllers)
        this.controllers[key].setEnabled(enabled);
};

// The names the items manager forwards under.
TransformHandleManager.prototype.setVisibleTransformHandle = TransformHandleManager.prototype.setVisible;
TransformHandleManager.prototype.setEnabledTransformHandle = TransformHandleManager.prototype.setEnabled;

TransformHandleManager.prototype.setSnappingEnabled = function (enabled) {
    this.snappingEngine.setEnabled(enabled);
};

TransformHandleManager.prototype.setSnappingOptions = function (options) {
    this.snappingEngine.setOptions(options);
};

TransformHandleManager.prototype.destroy = function () {
    for (var key in this.controllers)
        this.controllers[key].destroy();
    if (this.frozen && this.frozen.temporary)
        this.frozen.temporary.destroy();
    this.frozen = null;
    this.currentTransformHandle = null;
    this.snappingEngine.destroy();
};
