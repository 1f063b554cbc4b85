.pragma library
.import Hueloom 2.0 as Hueloom
.import Hueloom.Canvas 2.0 as HueloomCanvas
.import "PropertiesTypes.js" as PropertiesTypes

// Follows the canvas selection: picks the popover kind that fits it, makes
// each kind once, hands it the working state (or states) and keeps the
// popover's pinned and docked state, position and size across selections.

var kinds = {
    "Hueloom::Canvas::SheetItem": "SheetItemPopover",
    "Hueloom::Canvas::ContactSheetItem": "ContactSheetItemPopover",
    "Hueloom::Canvas::SlxItem": "SlxItemPopover",
    "Hueloom::Canvas::GroupItem": "GroupItemPopover",
    "Hueloom::Canvas::ImageItem": "ImageItemPopover",
    "Hueloom::Canvas::PaletteItem": "PaletteItemPopover",
    "Hueloom::Canvas::TableItem": "TableItemPopover",
    "Hueloom::Canvas::TextItem": "TextItemPopover"
};
var kMultiple = "MultiItemsPopover";
var kSheet = "SheetItemPopover";

var firstTabs = {
    "SheetItemPopover": PropertiesTypes.Sheet,
    "ContactSheetItemPopover": PropertiesTypes.ContactSheet,
    "SlxItemPopover": PropertiesTypes.Advanced,
    "GroupItemPopover": PropertiesTypes.Group,
    "ImageItemPopover": PropertiesTypes.Advanced,
    "PaletteItemPopover": PropertiesTypes.Palette,
    "TableItemPopover": PropertiesTypes.Table,
    "TextItemPopover": PropertiesTypes.Text,
    "MultiItemsPopover": PropertiesTypes.Advanced
};

function pixelRatio() {
    return Hueloom.Style.pixelRatio > 0 ? Hueloom.Style.pixelRatio : 1;
}

function PropertiesManager(viewer, overlay) {
    this.viewer = viewer;
    this.overlay = overlay;
    this.currentPopover = null;
    this.currentKind = "";
    this.currentItems = [];
    this.currentItemsExtended = [];
    this.applying = false;
    // The selection is newer than what the (hidden) popover was given.
    this.stale = false;
    this.selectionLocked = false;
    this.workingVariation = null;
    this.popovers = {};
    // Kinds whose popover could not be made ahead.
    this.unprepared = {};
    this.setup = { pinned: false, docked: false, x: 0, y: 0, width: 290 * pixelRatio(), height: 540 * pixelRatio() };
    var self = this;
    this.statesAddedHandler = function (states) { self.onStatesAdded(states); };
    this.sheetChangedHandler = function () { self.onSheetChanged(); };
    this.preparedSheet = null;
    this.released = false;
    this.prepareHandler = function () {
        if (self.viewer && self.viewer.preparePopoversLater)
            self.viewer.preparePopoversLater();
    };
    this.readSettings();
    if (viewer && viewer.currentSheetChanged)
        viewer.currentSheetChanged.connect(this.sheetChangedHandler);
    this.onSheetChanged();
}

// Before the window goes: the popovers go first, while what they bind to
// still exists.
PropertiesManager.prototype.release = function () {
    this.disconnectVariation();
    this.followSheetForPreparing(null);
    this.released = true;
    if (this.viewer && this.viewer.currentSheetChanged)
        this.viewer.currentSheetChanged.disconnect(this.sheetChangedHandler);
    this.applying = true;
    this.turnOff();
    for (var kind in this.popovers) {
        if (this.popovers.hasOwnProperty(kind))
            this.popovers[kind].destroy();
    }
    this.popovers = {};
    this.applying = false;
};

PropertiesManager.prototype.readSettings = function () {
    var text = this.viewer ? this.viewer.getPropertiesPopoverSettings() : undefined;
    text = text === undefined || text === null ? "hidden" : String(text);
    this.setup.pinned = text.indexOf("visible") >= 0;
    this.setup.docked = text.indexOf("docked") >= 0;
};

PropertiesManager.prototype.saveSettings = function (popover) {
    if (this.viewer)
        this.viewer.savePropertiesPopoverSettings((popover.pinned ? "visible" : "hidden")
                                                  + (popover.docked ? ";docked" : ""));
};

PropertiesManager.prototype.disconnectVariation = function () {
    if (this.workingVariation)
        this.workingVariation.statesAdded.disconnect(this.statesAddedHandler);
    this.workingVariation = null;
};

PropertiesManager.prototype.onSheetChanged = function () {
    this.disconnectVariation();
    var sheet = this.viewer ? this.viewer.currentSheet : null;
    if (sheet) {
        this.workingVariation = sheet.workingVariation;
        this.readSettings();
        if (this.setup.pinned)
            this.showPopup();
    } else {
        this.applying = true;
        this.hidePopup();
        this.applying = false;
    }
    if (this.workingVariation)
        this.workingVariation.statesAdded.connect(this.statesAddedHandler);
    this.followSheetForPreparing(sheet);
};

// A new sheet, or new items on it, may want popovers not made yet.
PropertiesManager.prototype.followSheetForPreparing = function (sheet) {
    try {
        if (this.preparedSheet && this.preparedSheet.childrenChanged)
            this.preparedSheet.childrenChanged.disconnect(this.prepareHandler);
    } catch (e) {
        // The sheet is gone already.
    }
    this.preparedSheet = sheet || null;
    if (!this.preparedSheet)
        return;
    if (this.preparedSheet.childrenChanged)
        this.preparedSheet.childrenChanged.connect(this.prepareHandler);
    this.prepareHandler();
};

// An undo that replaces states announces the new ones: the popover moves to
// the new state of the same item.
PropertiesManager.prototype.onStatesAdded = function (states) {
    var popover = this.currentPopover;
    if (!popover || !popover.itemState)
        return;
    var helper = HueloomCanvas.CanvasHelper;
    if (Array.isArray(popover.itemState) || popover.itemState.length !== undefined) {
        var list = [];
        var changed = false;
        for (var i = 0; i < popover.itemState.length; ++i) {
            var old = popover.itemState[i];
            var found = old ? helper.findOwnerStateInSet(states, old.owningObject) : null;
            changed = changed || (!!found && found !== old);
            list.push(found ? found : old);
        }
        if (changed)
            popover.itemState = list;
        return;
    }
    var state = helper.findOwnerStateInSet(states, popover.itemState.owningObject);
    if (state && state !== popover.itemState)
        popover.itemState = state;
};

PropertiesManager.prototype.popoverFor = function (kind) {
    if (this.popovers[kind])
        return this.popovers[kind];
    // Made in the viewer's own context, so the popovers go quietly with its window.
    var url = Qt.resolvedUrl("Popovers/" + kind + ".qml");
    var component = this.viewer.loadComponent(url);
    if (!component)
        return null;
    if (component.status !== 1) {
        console.log("Popover " + kind + " failed: " + component.errorString());
        return null;
    }
    var popover = component.createObject(this.viewer.parent, {
        "canvasViewer": this.viewer, "overlay": this.overlay, "visible": false,
        "currentAction": firstTabs[kind] });
    if (!popover)
        return null;
    var self = this;
    popover.visibleChanged.connect(function () {
        self.viewer.propertiesPanelVisibile = self.isPopupVisible();
    });
    popover.aboutToDock.connect(function (p) {
        if (p === self.currentPopover && p.visible)
            self.storeGeometry(p);
    });
    popover.pinnedChanged.connect(function () {
        if (!self.applying && popover === self.currentPopover)
            self.saveSettings(popover);
    });
    popover.dockedChanged.connect(function () {
        if (self.applying || popover !== self.currentPopover)
            return;
        self.setup.docked = popover.docked;
        if (!popover.docked) {
            if (popover.pinned && self.setup.x === 0 && self.setup.y === 0)
                self.resetPosition();
            self.applyGeometry(popover);
        }
        self.saveSettings(popover);
    });
    popover.editVariantRequest.connect(function () {
        self.viewer.editSelectedItem();
    });
    this.popovers[kind] = popover;
    return popover;
};

// The kinds a click on the current sheet may ask for (the sheet's own and
// those of its items) whose popover is not made yet.
PropertiesManager.prototype.kindsToPrepare = function () {
    var sheet = this.viewer ? this.viewer.currentSheet : null;
    if (!sheet)
        return [];
    var wanted = [kSheet];
    var children = sheet.children;
    for (var i = 0; children && i < children.length; ++i) {
        var kind = children[i] ? this.kindFor([children[i]]) : "";
        if (kind && wanted.indexOf(kind) < 0)
            wanted.push(kind);
    }
    var self = this;
    return wanted.filter(function (each) { return !self.popovers[each] && !self.unprepared[each]; });
};

// Makes the popover of one such kind; true while more are left.
PropertiesManager.prototype.prepareNext = function () {
    if (this.released)
        return false;
    var kinds = this.kindsToPrepare();
    if (kinds.length === 0)
        return false;
    if (!this.popoverFor(kinds[0]))
        this.unprepared[kinds[0]] = true;
    return kinds.length > 1;
};

PropertiesManager.prototype.storeGeometry = function (popover) {
    this.setup.x = popover.x;
    this.setup.y = popover.y;
    this.setup.width = popover.width;
    this.setup.height = popover.height;
};

PropertiesManager.prototype.applyGeometry = function (popover) {
    popover.x = this.setup.x;
    popover.y = this.setup.y;
    popover.width = this.setup.width;
    popover.height = this.setup.height;
};

PropertiesManager.prototype.isPartPopover = function (kind) {
    return kind === "SlxItemPopover" || kind === "TableItemPopover";
};

PropertiesManager.prototype.turnOff = function () {
    var popover = this.currentPopover;
    if (!popover)
        return;
    this.setup.docked = popover.docked;
    this.setup.pinned = popover.pinned;
    if (!popover.docked && popover.visible)
        this.storeGeometry(popover);
    // Unchanged values are left alone: each one written runs the
    // popover's bindings.
    if (this.isPartPopover(this.currentKind) && popover.part)
        popover.part = null;
    if (popover.itemState)
        popover.itemState = null;
    popover.visible = false;
    popover.pinned = false;
    this.currentPopover = null;
    this.currentKind = "";
};

PropertiesManager.prototype.turnOn = function (popover) {
    popover.controller = this.viewer.controller;
    if (!this.setup.docked) {
        if (this.setup.pinned && this.setup.x === 0 && this.setup.y === 0)
            this.resetPosition();
        this.applyGeometry(popover);
    }
    popover.docked = this.setup.docked;
    popover.pinned = this.setup.pinned;
    if (this.setup.pinned && this.viewer.mode !== this.viewer.kModeEdit)
        popover.visible = true;
};

PropertiesManager.prototype.choose = function (kind, state) {
    var popover = this.popoverFor(kind);
    if (!popover)
        return null;
    this.currentPopover = popover;
    this.currentKind = kind;
    popover.itemState = state;
    return popover;
};

PropertiesManager.prototype.chooseSheet = function () {
    var sheet = this.viewer.currentSheet;
    if (!sheet)
        return null;
    return this.choose(kSheet, HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(sheet));
};

function sameSelection(a, b) {
    if (a.length !== b.length)
        return false;
    for (var i = 0; i < a.length; ++i) {
        if (a[i].item !== b[i].item || (a[i].subItem || null) !== (b[i].subItem || null))
            return false;
    }
    return true;
}

// The kind of popover a selection gets, as choosing it would pick.
PropertiesManager.prototype.kindFor = function (items) {
    if (items.length === 0)
        return this.viewer.currentSheet ? kSheet : "";
    if (items.length === 1) {
        var type = items[0].objectType;
        return kinds.hasOwnProperty(type) ? kinds[type] : "";
    }
    return kMultiple;
};

// Hands the popover of the current selection its state (or states) and part.
PropertiesManager.prototype.bind = function () {
    var items = this.currentItems;
    var itemsExtended = this.currentItemsExtended;
    this.stale = false;
    this.turnOff();
    var helper = HueloomCanvas.CanvasHelper;
    var kind = this.kindFor(items);
    var popover = null;
    if (items.length === 0) {
        popover = this.chooseSheet();
    } else if (items.length > 1) {
        var states = [];
        for (var i = 0; i < items.length; ++i)
            states.push(helper.getWorkingStatePtrForItem(items[i]));
        popover = this.choose(kind, states);
    } else if (kind) {
        popover = this.choose(kind, helper.getWorkingStatePtrForItem(items[0]));
    } else {
        console.log("Popover for item type: " + items[0].objectType + " doesn't exist.");
    }
    if (popover && this.isPartPopover(this.currentKind)) {
        var part = null;
        for (var j = 0; j < itemsExtended.length && !part; ++j)
            part = itemsExtended[j].subItem || null;
        popover.part = part;
        var tab = popover.currentAction;
        if (!part && (tab === PropertiesTypes.SlxPart || tab === PropertiesTypes.SlxTexture
                      || (this.currentKind === "TableItemPopover" && tab === PropertiesTypes.SlxMetadata)))
            popover.currentAction = PropertiesTypes.Advanced;
    }
    return popover;
};

PropertiesManager.prototype.apply = function (items, itemsExtended) {
    items = items || [];
    itemsExtended = itemsExtended || [];
    if (this.selectionLocked || sameSelection(itemsExtended, this.currentItemsExtended))
        return;
    this.currentItems = items.slice();
    this.currentItemsExtended = itemsExtended.slice();
    this.applying = true;
    var shown = this.currentPopover;
    if (shown ? shown.visible || shown.pinned : this.setup.pinned) {
        var popover = this.bind();
        if (popover)
            this.turnOn(popover);
    } else {
        // A hidden popover is filled once it is asked for: filling it for
        // every click costs more than the click's frame.
        this.turnOff();
        var kind = this.kindFor(items);
        this.currentPopover = kind ? this.popoverFor(kind) : null;
        this.currentKind = this.currentPopover ? kind : "";
        this.stale = true;
    }
    this.applying = false;
};

// The items manager's name for a new selection.
PropertiesManager.prototype.onSelectionChanged = function (items, itemsExtended) {
    this.apply(items, itemsExtended);
};

PropertiesManager.prototype.showPopup = function (action) {
    if (this.stale) {
        this.applying = true;
        this.bind();
        this.applying = false;
    }
    if (!this.currentPopover && !this.chooseSheet())
        return;
    var popover = this.currentPopover;
    if (action !== undefined && action !== null)
        popover.currentAction = action;
    if (!popover.visible) {
        this.setup.pinned = true;
        this.turnOn(popover);
    }
};

PropertiesManager.prototype.hidePopup = function () {
    var popover = this.currentPopover;
    if (!popover)
        return;
    if (!popover.docked && popover.visible)
        this.storeGeometry(popover);
    popover.pinned = false;
    popover.visible = false;
};

PropertiesManager.prototype.isPopupVisible = function () {
    return !!this.currentPopover && this.currentPopover.visible;
};

PropertiesManager.prototype.togglePopup = function () {
    if (this.isPopupVisible())
        this.hidePopup();
    else
        this.showPopup();
};

PropertiesManager.prototype.lockSelection = function (lock) {
    this.selectionLocked = !!lock;
};

// At the right edge of the canvas, vertically centred.
PropertiesManager.prototype.resetPosition = function () {
    var viewer = this.viewer;
    var parentHeight = viewer.parent ? viewer.parent.height : viewer.height;
    this.setup.x = Math.max(5, viewer.x + viewer.width - 20 * pixelRatio() - this.setup.width);
    this.setup.y = viewer.y + Math.round((parentHeight - this.setup.height) / 2);
    if (this.currentPopover && !this.currentPopover.docked)
        this.applyGeometry(this.currentPopover);
};
