.pragma library
.import Hueloom 2.0 as HueloomBase
.import Hueloom.Canvas.Scripts 2.0 as CanvasScripts
.import "BasicTransformHandle.js" as Basic
.import "../../Properties/PropertiesTypes.js" as PropertiesTypes
.import "LinkedItems.js" as Linked

// A text item: swatches colour its text, and a double click edits the text
// in place. The whole edit is one undo step: an interactive change over the
// state and its text lasts from entering to leaving the edit mode.
function TextTransformHandle(canvasViewer, canvasOverlay) {
    if (!canvasViewer)
        return;
    var self = this;
    this.editor = canvasViewer.createTextItemEditor();
    this.editing = false;
    this.editedState = null;
    this.editedAsset = null;
    this.init(canvasViewer, canvasOverlay, "TextTransformHandle.qml", "ItemContextMenu.qml");
    var handle = this.itemTransformHandle;
    if (!handle)
        return;
    this.connectHandle({
        mousePressed: function (mouse) { self.onMousePressed(mouse); },
        mouseReleased: function (mouse) { self.onMouseReleased(mouse); },
        mouseMove: function (mouse) { self.onMouseMoved(mouse); },
        mouseClicked: function (mouse) { self.onMouseClicked(mouse); },
        mouseDoubleClicked: function (mouse) { self.onMouseDoubleClicked(mouse); },
        keyPressed: function (event) { self.onKey(true, event); },
        keyReleased: function (event) { self.onKey(false, event); }
    });
    this.textHandlers = {
        focus: function () { self.onFocusChanged(); },
        editorSize: function () { if (self.editing) self.update(); }
    };
    if (handle.focusItem)
        handle.focusItem.activeFocusChanged.connect(this.textHandlers.focus);
    if (this.editor) {
        this.editor.sizeChanged.connect(this.textHandlers.editorSize);
        this.editor.editorMatrixChanged.connect(this.textHandlers.editorSize);
    }
}
TextTransformHandle.prototype = new Basic.BasicTransformHandle();
TextTransformHandle.prototype.constructor = TextTransformHandle;
TextTransformHandle.prototype.defaultColorPoint = Basic.kFontColor;

TextTransformHandle.prototype.setThumbnailUpdates = function (enabled) {
    var controller = this.canvasViewer ? this.canvasViewer.controller : null;
    if (controller)
        controller.setThumbnailUpdatesEnabled(enabled);
};

TextTransformHandle.prototype.apply = function (item, itemsExtended) {
    if (this.editing)
        this.exitEditMode();
    var handle = this.itemTransformHandle;
    if (handle && handle.focusItem)
        handle.focusItem.imeHandler = null;
    // The handle takes left and right buttons, or only the right one for a
    // locked item (its own binding).
    Basic.BasicTransformHandle.prototype.apply.call(this, item, itemsExtended);
};

TextTransformHandle.prototype.enterEditMode = function (mouse) {
    var item = this.currentItem;
    var state = this.currentItemState;
    if (this.editing || !item || !state || item.isLocked || !this.editor)
        return false;
    // A text shown from another item is set up in the properties instead.
    if (item.isReferencingItem) {
        var manager = this.canvasViewer.itemsManager;
        var properties = manager ? manager.propertiesManager : null;
        if (properties)
            properties.showPopup(PropertiesTypes.TextDynamic);
        return false;
    }
    var controller = this.canvasViewer.controller ? this.canvasViewer.controller : { undoStack: this.undoStack() };
    // An item without a text of its own gets a sample text first.
    if (!state.assetPtr && item.isBrookholdEditable)
        CanvasScripts.ItemsOperations.addSampleVariant(state, controller);
    // A text from elsewhere is typed into only once it is imported.
    if (state.assetPtr && state.isAssetEditable !== true) {
        // The box takes the release of the double click: the move ends now.
        if (this.isDragging)
            this.onDragFinished();
        var buttons = HueloomBase.QPlatformDialogHelper;
        var answer = HueloomBase.QtHelper.questionDialog(
            null, qsTr("Import an external asset?"), qsTr("Do you want to import this asset and make it editable?"),
            buttons.Yes | buttons.No, buttons.No);
        if (answer !== buttons.Yes)
            return false;
        CanvasScripts.ItemsOperations.importSelectedVariant(item, controller);
        state = this.currentItemState;
        if (this.currentItem !== item || !state || this.editing)
            return false;
    }
    // Only a text of the item's own can be typed into.
    if (state.isAssetEditable !== true || !state.assetPtr)
        return false;
    // The press of the double click began a move; it ends here.
    if (this.isDragging)
        this.onDragFinished();
    this.editing = true;
    this.setThumbnailUpdates(false);
    this.editor.currentItemState = state;
    this.editedState = state;
    this.editedAsset = state.assetPtr;
    var undoStack = this.undoStack();
    if (undoStack)
        undoStack.startInteractiveChangeForMultipleObjects([state, this.editedAsset]);
    var handle = this.itemTransformHandle;
    handle.editMode = true;
    handle.editModeCursor = Qt.IBeamCursor;
    // Typed letters and digits are text, not the window's one-key shortcuts.
    handle.overrideShortcuts = true;
    if (handle.focusItem) {
        handle.focusItem.imeHandler = this.editor;
        handle.focusItem.forceActiveFocus();
    }
    // The double click that started editing places the cursor.
    if (mouse) {
        var p = this.transformHandlePointToItemPoint(Qt.point(mouse.x, mouse.y));
        this.editor.onMousePressed(p.x, p.y, Qt.LeftButton, Qt.LeftButton, mouse.modifiers || 0);
        this.editor.onMouseReleased(p.x, p.y, Qt.NoButton, Qt.LeftButton, mouse.modifiers || 0);
    }
    this.update();
    return true;
};

TextTransformHandle.prototype.exitEditMode = function () {
    if (!this.editing)
        return;
    this.editing = false;
    var undoStack = this.undoStack();
    if (undoStack && this.editedState)
        undoStack.stopInteractiveChangeForMultipleObjects([this.editedState, this.editedAsset]);
    this.editedState = null;
    this.editedAsset = null;
    if (this.editor)
        this.editor.currentItemState = null;
    var handle = this.itemTransformHandle;
    if (handle) {
        handle.editMode = false;
        handle.overrideShortcuts = false;
        if (handle.focusItem)
            handle.focusItem.imeHandler = null;
    }
    this.setThumbnailUpdates(true);
    // Editing hid the panels; they come back as they were.
    if (this.canvasViewer)
        this.canvasViewer.restorePinnedPopovers();
    this.update();
};

// While editing the frame is the editor's text area; the item's own frame
// shows as the secondary one.
TextTransformHandle.prototype.modelFrame = function () {
    var frame = Basic.BasicTransformHandle.prototype.modelFrame.call(this);
    if (!this.editing || !this.editor)
        return frame;
    var size = this.editor.size;
    if (!size || size.width <= 0 || size.height <= 0)
        return frame;
    var shift = this.currentItemState.calculateAlignmentShift(Qt.size(size.width, size.height));
    this.ownFrame = frame;
    return {
        position: Qt.vector2d(frame.position.x + shift.x, frame.position.y + shift.y),
        size: Qt.vector2d(size.width, size.height),
        pivot: Qt.vector2d(frame.pivot.x - shift.x, frame.pivot.y - shift.y),
        rotation: frame.rotation,
        scale: frame.scale
    };
};

TextTransformHandle.prototype.update = function () {
    Basic.BasicTransformHandle.prototype.update.call(this);
    var handle = this.itemTransformHandle;
    if (!handle || !this.currentItemState)
        return;
    if (this.editing && this.ownFrame) {
        var own = this.viewGeometry(this.ownFrame);
        handle.sizeSecondary = own.size;
        handle.positionSecondary = own.position;
        if (this.editor)
            handle.focusMatrix = this.editor.editorMatrix;
    }
    if (this.editing)
        handle.editMode = true;
};

// Corners change nothing while the text is edited; otherwise an item that
// fits its content keeps the size it shows and stops fitting.
TextTransformHandle.prototype.writeItemSize = function (size) {
    if (this.editing)
        return;
    var item = this.currentItem;
    var resized = !Basic.fuzzyEqualVector(this.itemSize(), size);
    if (resized && item && item.fitContent && this.currentItemState) {
        item.size = this.currentItemState.size;
        item.fitContent = false;
    }
    Basic.BasicTransformHandle.prototype.writeItemSize.call(this, size);
};

TextTransformHandle.prototype.editorPoint = function (mouse) {
    return this.transformHandlePointToItemPoint(Qt.point(mouse.x, mouse.y));
};

TextTransformHandle.prototype.onMousePressed = function (mouse) {
    if (!this.editing)
        return;
    var p = this.editorPoint(mouse);
    mouse.accepted = this.editor.onMousePressed(p.x, p.y, mouse.buttons, mouse.button, mouse.modifiers);
};

TextTransformHandle.prototype.onMouseReleased = function (mouse) {
    if (!this.editing)
        return;
    var p = this.editorPoint(mouse);
    mouse.accepted = this.editor.onMouseReleased(p.x, p.y, mouse.buttons, mouse.button, mouse.modifiers);
};

TextTransformHandle.prototype.onMouseMoved = function (mouse) {
    if (!this.editing)
        return;
    var p = this.editorPoint(mouse);
    this.editor.onMouseMove(p.x, p.y, mouse.buttons, mouse.modifiers);
    mouse.accepted = true;
};

TextTransformHandle.prototype.onMouseClicked = function (mouse) {
    if (!this.editing)
        return;
    mouse.accepted = true;
    var handle = this.itemTransformHandle;
    if (handle && handle.focusItem)
        handle.focusItem.forceActiveFocus();
};

TextTransformHandle.prototype.onMouseDoubleClicked = function (mouse) {
    if (!this.editing) {
        this.enterEditMode(mouse);
        return;
    }
    var p = this.editorPoint(mouse);
    mouse.accepted = this.editor.onMouseDoubleClicked(p.x, p.y, mouse.buttons, mouse.button, mouse.modifiers);
};

TextTransformHandle.prototype.onKey = function (press, event) {
    if (!this.editing)
        return;
    event.accepted = true;
    if (event.key === Qt.Key_Escape) {
        if (press)
            this.exitEditMode();
        return;
    }
    this.editor.onKeyEvent(press, event.key, event.modifiers, event.nativeScanCode, event.text, event.isAutoRepeat,
                           event.count);
};

TextTransformHandle.prototype.onFocusChanged = function () {
    var handle = this.itemTransformHandle;
    if (this.editing && handle && handle.focusItem)
        this.editor.onFocusChanged(handle.focusItem.activeFocus);
};

TextTransformHandle.prototype.destroy = function () {
    if (this.editing)
        this.exitEditMode();
    Basic.BasicTransformHandle.prototype.destroy.call(this);
    this.editor = null;
};

// A text shows the name of any item but a text that shows another's.
TextTransformHandle.prototype.pickAccepts = function (candidate, part) {
    return !(candidate.objectType === "Hueloom::Canvas::TextItem" && candidate.isReferencingItem);
};

TextTransformHandle.prototype.trackPicked = function (picked, part) {
    CanvasScripts.ItemsOperations.trackObject(this.currentItem, picked, part);
};

Linked.installOn(TextTransformHandle.prototype, Linked.referencedByReference);
