.pragma library
.import Hueloom 2.0 as HueloomBase
.import Hueloom.Brookhold 2.0 as HueloomBrookhold
.import Hueloom.Canvas 2.0 as HueloomCanvas
.import Hueloom.Model 2.0 as HueloomModel
.import Hueloom.Scripts 2.0 as Scripts
.import "ItemsOperations.js" as ItemsOperations

// Every new item of the current sheet comes through here, from menus,
// placing tools, drops and the import menu, together with the commands that
// duplicate and group items and add, duplicate and remove sheets.

var kModeSelect = 0;
var kModePlaceAny = 2;
var kModePlaceText = 3;
var kModePlaceContactSheet = 6;
var kDisplayModeCrop = 1;

var lastSlxItem = null;
var lastSlxViewer = null;
var slxPaletteFoundDialog = null;

function undoStackOf(viewer) {
    return viewer && viewer.undoStack ? viewer.undoStack : null;
}

function inMacro(viewer, name, body) {
    var undoStack = undoStackOf(viewer);
    if (name && undoStack)
        undoStack.beginMacro(qsTr(name));
    try {
        return body();
    } finally {
        if (name && undoStack)
            undoStack.endMacro();
    }
}

function documentOf(viewer) {
    return viewer ? viewer.document : null;
}

function isSheetEditable(sheet) {
    return !!sheet && !sheet.isLocked;
}

function canInsert(viewer) {
    return !!documentOf(viewer) && isSheetEditable(viewer.currentSheet) && viewer.editMode !== true;
}

function isPlacingMode(mode) {
    return mode >= kModePlaceAny && mode <= kModePlaceContactSheet;
}

function select(viewer, items) {
    if (viewer && viewer.itemsManager)
        viewer.itemsManager.setSelection(items);
}

// The resource of a handle object as an object; null when there is none.
function resourceOf(handlePtr) {
    var sp = handlePtr ? handlePtr.resource : null;
    return sp ? HueloomBase.HueloomHelper.getObject(sp) : null;
}

function resourceExists(identifier) {
    if (!identifier)
        return false;
    // A counted pointer reads as an object even when empty; a handle that
    // found no resource is dangling.
    var handle = HueloomBrookhold.BrookholdHelper.createResourceHandlePtr(identifier);
    var exists = !!handle && handle.isValid() && !handle.isDangling();
    if (handle)
        handle.destroy();
    return exists;
}

// A file picked by its path inside the project's folder is named through the
// project's own folder, which the document stores relative to the project,
// so that the project can be moved, shared or consolidated with it.
function inProjectFolder(viewer, identifier) {
    var helper = HueloomBrookhold.BrookholdHelper;
    if (!identifier || !helper.isStringIdentifierAFilesystemPath(identifier))
        return identifier;
    var project = viewer && viewer.controller ? viewer.controller.project : null;
    if (!project || project.isTemporary)
        return identifier;
    var folder = resourceOf(helper.getResourceHandlePtr(project.projectDirectory));
    var disk = folder ? folder.assetPtr : null;
    var root = disk && disk.directoryPath !== undefined ? disk.directoryPath : "";
    var path = helper.stringIdentifierToFilesystemPath(identifier);
    if (!root || path.indexOf(root + "/") !== 0)
        return identifier;
    var inside = helper.joinStringIdentifiers(folder.absoluteStringId, path.substring(root.length + 1));
    return resourceExists(inside) ? inside : identifier;
}

// Resource items take the resource as their source and its texture's size.
function initResourceItem(item, state, identifier, viewer) {
    identifier = inProjectFolder(viewer, identifier);
    if (!resourceExists(identifier))
        return;
    item.brookhold = HueloomBrookhold.BrookholdHelper.createResourceHandle(identifier);
    state.adjustSizeToTexture();
}

// The steps every insert command shares; `init` gives the item its source.
function insertItem(viewer, className, position, macroName, init) {
    if (!canInsert(viewer))
        return null;
    return inMacro(viewer, macroName, function () {
        var mode = viewer.mode;
        var placeSize = viewer.placeSize;
        viewer.mode = kModeSelect;
        var sheet = viewer.currentSheet;
        var item = HueloomCanvas.CanvasHelper.createNewItem(className, sheet);
        if (!item)
            return null;
        var state = HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(item);
        var side = 100 * (documentOf(viewer).dpi / 72);
        item.size = Qt.size(side, side);
        if (item.displayMode !== undefined)
            item.displayMode = kDisplayModeCrop;
        if (init)
            init(item, state);
        ItemsOperations.moveToFront(viewer, item);

        // The state's size is its item's.
        var width = item.size.width;
        var height = item.size.height;
        if (isPlacingMode(mode)) {
            if (placeSize && placeSize.width > 0 && placeSize.height > 0) {
                item.size = Qt.size(placeSize.width, placeSize.height);
                if (mode === kModePlaceText && item.fitContent !== undefined)
                    item.fitContent = false;
                width = placeSize.width;
                height = placeSize.height;
            } else if (position) {
                position = Qt.vector2d(position.x - width / 2, position.y - height / 2);
            }
        } else if (width < sheet.width && height < sheet.height) {
            if (position)
                position = Qt.vector2d(position.x - width / 2, position.y - height / 2);
        } else {
            // Too big for the sheet: scaled down to fit and centred.
            position = null;
            if (width > sheet.width) {
                var widthRatio = width / sheet.width;
                width /= widthRatio;
                height /= widthRatio;
            }
            if (height > sheet.height) {
                var heightRatio = height / sheet.height;
                width /= heightRatio;
                height /= heightRatio;
            }
            item.size = Qt.size(width, height);
        }
        if (position)
            state.worldTransform.position = Qt.vector2d(position.x, position.y);
        else
            state.localTransform.position = Qt.vector2d(sheet.width / 2 - width / 2, sheet.height / 2 - height / 2);
        state.localTransform.pivot = Qt.vector2d(width / 2, height / 2);
        select(viewer, [item]);
        return item;
    });
}

// The viewer's repository chooser; null when the user cancels.
function choose(viewer, title, types, showEmbedded) {
    return viewer.chooseResource(qsTr(title), types, showEmbedded);
}

function insertImage(viewer, identifier, position) {
    if (!canInsert(viewer))
        return null;
    if (!identifier) {
        identifier = choose(viewer, "Select Image...", [Scripts.ResourceTypes.Image], false);
        if (!identifier)
            return null;
    }
    return insertItem(viewer, "ImageItem", position, "Image Insertion", function (item, state) {
        initResourceItem(item, state, identifier, viewer);
    });
}

function insertPaletteItem(viewer, identifier, position) {
    return insertItem(viewer, "PaletteItem", position, "Palette Insertion", function (item, state) {
        initResourceItem(item, state, identifier, viewer);
    });
}

function insertTable(viewer, identifier, position) {
    return insertItem(viewer, "TableItem", position, "Table Insertion", function (item, state) {
        initResourceItem(item, state, identifier, viewer);
    });
}

function insertContactSheet(viewer, identifier, position) {
    // The viewer's placing tool hands over its position (and size) in
    // place of the identifier.
    if (identifier && typeof identifier === "object" && identifier.x !== undefined && identifier.y !== undefined) {
        position = identifier;
        identifier = null;
    }
    return insertItem(viewer, "ContactSheetItem", position, "Contact Sheet Insertion", function (item, state) {
        initResourceItem(item, state, identifier, viewer);
    });
}

function insertText(viewer, identifier, position) {
    var placed = isPlacingMode(viewer ? viewer.mode : kModeSelect) && viewer.placeSize
        && viewer.placeSize.width > 0 && viewer.placeSize.height > 0;
    var created = insertItem(viewer, "TextItem", position, "Text Insertion", function (item, state) {
        if (identifier) {
            initResourceItem(item, state, identifier, viewer);
        } else {
            // A text of the item's own: its embedded folder is its source
            // and a new text there the shown variant.
            item.brookhold = item.embeddedSourceEnsureExists;
            var variant = HueloomModel.Operations.addBrookholdVariant(item);
            if (HueloomBrookhold.BrookholdHelper.isResourceHandleValid(variant))
                state.source.variant = variant;
        }
        if (item.fitContent !== undefined && !placed)
            item.fitContent = true;
    });
    // A new text of its own is typed into at once.
    if (created && !identifier)
        viewer.editSelectedItem();
    return created;
}

function insertSlx(viewer, advanced, identifier, position) {
    if (!canInsert(viewer))
        return null;
    if (!identifier) {
        identifier = choose(viewer, "Select Hueloom asset...", [Scripts.ResourceTypes.SlxProject], false);
        if (!identifier)
            return null;
    }
    return inMacro(viewer, "Look Insertion", function () {
        var lookId = null;
        var source = identifier;
        var resource = resourceOf(HueloomBrookhold.BrookholdHelper.createResourceHandlePtr(identifier));
        if (resource && resource.resourceTypeInt === Scripts.ResourceTypes.SlxLook) {
            lookId = HueloomBrookhold.BrookholdHelper.getLeafResourceStringIdentifier(identifier);
            source = HueloomBrookhold.BrookholdHelper.getParentResourceStringIdentifier(identifier);
        }
        var item = insertItem(viewer, "SlxItem", position, null, function (item, state) {
            initResourceItem(item, state, source, viewer);
        });
        if (!item)
            return null;
        if (item.useMinimalLooks !== undefined)
            item.useMinimalLooks = true;
        var state = HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(item);
        if (lookId && state && state.looksSource !== undefined)
            state.looksVariant = HueloomBrookhold.BrookholdHelper.createResourceHandle(
                HueloomBrookhold.BrookholdHelper.joinStringIdentifiers(state.looksSource.stringIdentifier, lookId));
        if (advanced)
            askAboutSlxPalette(viewer, item);
        return item;
    });
}

function loadSlx(viewer, path) {
    var document = documentOf(viewer);
    if (!document || !path || !/\.slx$/i.test(String(path)))
        return false;
    var sheet = viewer.currentSheet;
    if (!sheet)
        return false;
    var item = HueloomCanvas.CanvasHelper.createNewItem("SlxItem", sheet);
    if (!item)
        return false;
    var state = HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(item);
    item.size = Qt.size(100, 100);
    item.brookhold = HueloomBrookhold.BrookholdHelper.createResourceHandle(
        HueloomBrookhold.BrookholdHelper.stringIdentifierFromFilesystemPath(path));
    state.adjustSizeToTexture();
    ItemsOperations.moveToFront(viewer, item);
    var size = item.size;
    state.localTransform.position = Qt.vector2d(sheet.width / 2 - size.width / 2, sheet.height / 2 - size.height / 2);
    state.localTransform.pivot = Qt.vector2d(size.width / 2, size.height / 2);
    select(viewer, [item]);
    askAboutSlxPalette(viewer, item);
    return true;
}

// Asked once per inserted 3D item whose project brings its own materials.
function askAboutSlxPalette(viewer, item) {
    var state = HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(item);
    if (!state || !state.doesOriginalLookHaveNotDefaultMaterial())
        return;
    lastSlxItem = item;
    lastSlxViewer = viewer;
    if (!slxPaletteFoundDialog) {
        // In the viewer's context, which has what the window gives its QML.
        var component = viewer.loadComponent("qrc:/QML/Hueloom/Dialogs/SlxPaletteFound.qml");
        if (!component || component.status !== 1) {
            console.warn("Insert.js: " + (component ? component.errorString() : "SlxPaletteFound.qml did not load"));
            return;
        }
        slxPaletteFoundDialog = component.createObject(viewer);
        slxPaletteFoundDialog.answered.connect(answerSlxPalette);
    }
    slxPaletteFoundDialog.open();
}

function answerSlxPalette(answer) {
    var item = lastSlxItem;
    if (!item)
        return;
    item.useMinimalLooks = answer !== "no";
    if (answer === "yes")
        HueloomModel.Operations.importMaterialsFromOriginalSlxLook(HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(item));
}

function insertResource(viewer, handle, position, type) {
    if (!handle || !viewer || !isSheetEditable(viewer.currentSheet))
        return null;
    var resource = resourceOf(handle);
    if (type === undefined || type === null)
        type = resource ? resource.resourceTypeInt : Scripts.ResourceTypes.Unknown;
    var identifier = handle.stringIdentifier;
    var types = Scripts.ResourceTypes;
    if (type === types.Image)
        return insertImage(viewer, identifier, position);
    if (type === types.SlxProject || type === types.SlxLook)
        return insertSlx(viewer, false, identifier, position);
    if (type === types.Palette)
        return insertPaletteItem(viewer, identifier, position);
    if (type === types.Table)
        return insertTable(viewer, identifier, position);
    if (type === types.Text)
        return insertText(viewer, identifier, position);
    console.log("Insert.js::insertResource: wrong type:", type);
    return null;
}

function insertAnyType(viewer, importMenu, position) {
    if (!viewer || !isSheetEditable(viewer.currentSheet))
        return;
    var identifier = choose(viewer, "Select asset...", Scripts.ResourceTypes.CanvasTypes, true);
    if (!identifier || !importMenu)
        return;
    var handle = HueloomBrookhold.BrookholdHelper.createResourceHandlePtr(identifier);
    var resource = resourceOf(handle);
    var types = resource ? [resource.resourceTypeInt] : [];
    importMenu.resourceHandle = handle;
    importMenu.resourceTypes = types;
    // The menu's entries act on its sources, as for a drop.
    importMenu.sourceHandlePtrs = [handle];
    importMenu.sourceTypes = types;
    importMenu.resultHandler = viewer;
    if (types.length === 0)
        return;
    var options = [];
    for (var i = 0; i < types.length; ++i) {
        var t = types[i];
        if (t === Scripts.ResourceTypes.SlxProject)
            options.push("create_slx");
        else if (t === Scripts.ResourceTypes.Image)
            options.push("create_image");
        else if (t === Scripts.ResourceTypes.Palette)
            options.push("create_palette");
        else if (t === Scripts.ResourceTypes.Table)
            options.push("create_table", "create_txt");
        else if (t === Scripts.ResourceTypes.Text)
            options.push("create_txt");
    }
    if (options.length > 1) {
        options.push("cancel");
        importMenu.options = options;
        if (position) {
            var p = viewer.mapToItem(null, position.x, position.y);
            importMenu.setPosition(p.x, p.y);
        }
        importMenu.targetItem = null;
        importMenu.targetPosition = position ? position : null;
        importMenu.targetPos = position ? position : null;
        importMenu.visible = true;
        return;
    }
    insertResource(viewer, handle, position, types[0]);
    importMenu.resourceHandle = null;
    importMenu.resourceTypes = [];
    importMenu.sourceHandlePtrs = [];
    importMenu.sourceTypes = [];
    importMenu.resultHandler = null;
}

function duplicateItems(viewer, items) {
    if (!items || items.length === 0 || !viewer || !isSheetEditable(viewer.currentSheet))
        return null;
    return inMacro(viewer, "Item Duplication", function () {
        var copies = [];
        for (var i = 0; i < items.length; ++i) {
            if (!items[i] || items[i].objectType === "Hueloom::Canvas::SheetItem")
                continue;
            var copy = HueloomCanvas.CanvasHelper.duplicateItem(items[i]);
            if (!copy)
                continue;
            copy.isLocked = false;
            var state = HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(copy);
            var p = state.localTransform.position;
            state.localTransform.position = Qt.vector2d(p.x + 10, p.y + 10);
            ItemsOperations.moveToFront(viewer, copy);
            copies.push(copy);
        }
        select(viewer, copies);
        return copies;
    });
}

function canGroupSelection(itemsExtended) {
    return !!itemsExtended && itemsExtended.length > 1;
}

function groupSelection(viewer) {
    var manager = viewer ? viewer.itemsManager : null;
    if (!manager)
        return;
    if (manager.selectedItems.length > 1) {
        groupItems(viewer, manager.selectedItems);
    } else if (canGroupSelection(manager.selectedItemsExtended) && undoStackOf(viewer)) {
        undoStackOf(viewer).groupParts(manager.selectedItemsExtended);
    }
}

function isGroup(item) {
    return !!item && item.objectType === "Hueloom::Canvas::GroupItem";
}

function isPartGroup(object) {
    return !!object && object.objectType === "Hueloom::Solum::PartGroup";
}

function canUngroupSelection(itemsExtended) {
    if (!itemsExtended || itemsExtended.length === 0)
        return false;
    var entry = itemsExtended[0];
    if (!entry.item || entry.item.isLocked)
        return false;
    if (entry.subItem)
        return isPartGroup(entry.subItem) && !entry.subItem.isLocked;
    return isGroup(entry.item);
}

function ungroupSelection(viewer) {
    var manager = viewer ? viewer.itemsManager : null;
    if (!manager)
        return;
    var partGroups = [];
    var groups = [];
    var entries = manager.selectedItemsExtended;
    for (var i = 0; i < entries.length; ++i) {
        var entry = entries[i];
        if (!entry.item || entry.item.isLocked)
            continue;
        if (entry.subItem) {
            if (isPartGroup(entry.subItem) && !entry.subItem.isLocked && partGroups.indexOf(entry.subItem) < 0)
                partGroups.push(entry.subItem);
        } else if (isGroup(entry.item) && groups.indexOf(entry.item) < 0) {
            groups.push(entry.item);
        }
    }
    if (partGroups.length === 0 && groups.length === 0)
        return;
    inMacro(viewer, "Ungroup", function () {
        manager.deselectAll();
        for (var p = 0; p < partGroups.length; ++p)
            undoStackOf(viewer).removePartGroup(partGroups[p]);
        for (var g = 0; g < groups.length; ++g)
            HueloomCanvas.CanvasHelper.ungroupItems(groups[g]);
    });
}

function canGroupItems(items) {
    return !!items && items.length > 1;
}

function groupItems(viewer, items) {
    if (!canGroupItems(items) || !viewer || !viewer.currentSheet)
        return null;
    return inMacro(viewer, "Items Grouping", function () {
        if (viewer.itemsManager)
            viewer.itemsManager.deselectAll();
        var group = HueloomCanvas.CanvasHelper.groupItems(items, viewer.currentSheet);
        if (group)
            select(viewer, [group]);
        return group;
    });
}

function canUngroupItems(group) {
    return isGroup(group) && !group.isLocked;
}

function ungroupItems(viewer, group) {
    if (!canUngroupItems(group))
        return;
    inMacro(viewer, "Items Ungrouping", function () {
        if (viewer.itemsManager)
            viewer.itemsManager.deselectAll();
        HueloomCanvas.CanvasHelper.ungroupItems(group);
    });
}

function zoomToFit(viewer) {
    viewer.zoomToFit();
}

function addNewSheet(viewer, width, height, name) {
    var document = documentOf(viewer);
    if (!document)
        return;
    var current = viewer.currentSheet;
    if (!width)
        width = current ? current.width : HueloomBase.Style.defaultSheetWidth;
    if (!height)
        height = current ? current.height : HueloomBase.Style.defaultSheetHeight;
    inMacro(viewer, "Sheet Addition", function () {
        var sheet = HueloomCanvas.CanvasHelper.createNewSheet(document, width, height, name ? name : "");
        if (!sheet)
            return;
        if (current && current.workingVariation)
            sheet.workingVariation.selectedPalette = current.workingVariation.selectedPalette;
        viewer.currentSheet = sheet;
    });
    zoomToFit(viewer);
}

function duplicateCurrentSheet(viewer) {
    if (!viewer || !viewer.currentSheet)
        return;
    inMacro(viewer, "Sheet Duplication", function () {
        var copy = HueloomCanvas.CanvasHelper.duplicateSheet(viewer.currentSheet);
        if (copy)
            viewer.currentSheet = copy;
    });
    zoomToFit(viewer);
}

function sheetsOf(document) {
    var children = document ? document.children : [];
    var sheets = [];
    for (var i = 0; i < children.length; ++i) {
        if (children[i] && children[i].objectType === "Hueloom::Canvas::SheetItem")
            sheets.push(children[i]);
    }
    return sheets;
}

function canRemoveCurrentSheet(viewer) {
    var document = documentOf(viewer);
    return !!document && isSheetEditable(viewer.currentSheet) && sheetsOf(document).length > 1;
}

function removeCurrentSheet(viewer) {
    if (!canRemoveCurrentSheet(viewer))
        return;
    var document = documentOf(viewer);
    var sheets = sheetsOf(document);
    var removed = viewer.currentSheet;
    var index = -1;
    for (var i = 0; i < sheets.length; ++i) {
        if (sheets[i] === removed)
            index = i;
    }
    if (index < 0)
        return;
    // The last sheet of a document is never removed.
    viewer.currentSheet = index > 0 ? sheets[index - 1] : sheets[1];
    inMacro(viewer, "Sheet Removal", function () {
        removed.removeFromParent();
    });
    zoomToFit(viewer);
}
