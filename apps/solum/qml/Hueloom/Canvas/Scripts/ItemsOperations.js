.pragma library
.import Hueloom.Canvas 2.0 as HueloomCanvas
.import Hueloom.Model 2.0 as HueloomModel
.import Hueloom.Solum 2.0 as HueloomSolum
.import Hueloom.Brookhold 2.0 as HueloomBrookhold
.import Hueloom.Scripts 2.0 as Scripts
.import Hueloom 2.0 as HueloomBase

// What the swatch and material removal reaches from each selected object.
var AFFECT_ROOT = 1;
var AFFECT_CHILDREN = 2;
var AFFECT_TREE = 3;

function workingState(item) {
    return HueloomCanvas.CanvasHelper.getWorkingStatePtrForItem(item);
}

// Moves an item in sheet coordinates: a translation applied to its working
// state's world transform.
function moveWorld(item, dx, dy) {
    var state = workingState(item);
    if (!state || (dx === 0 && dy === 0))
        return;
    var m = Qt.matrix4x4();
    m.translate(Qt.vector3d(dx, dy, 0));
    state.worldTransform.applyTransform(m);
}

function inMacro(undoStack, label, body) {
    if (undoStack)
        undoStack.beginMacro(label);
    try {
        body();
    } finally {
        if (undoStack)
            undoStack.endMacro();
    }
}

// The caller brackets a nudge with an interactive change, so that key
// repeats merge into one step.
function nudge(items, vector, modifier) {
    if (!items || items.length === 0)
        return;
    var factor = modifier ? 10 : 1;
    for (var i = 0; i < items.length; ++i) {
        var item = items[i];
        if (!item || item.isLocked)
            continue;
        var p = item.localTransform.position;
        item.localTransform.position = Qt.vector2d(p.x + vector.x * factor, p.y + vector.y * factor);
    }
}

function layerOperation(viewer, item, label, operation) {
    if (!item)
        return;
    inMacro(viewer ? viewer.undoStack : null, label, function () {
        HueloomModel.Operations[operation](item);
    });
}

function moveForward(viewer, item) {
    layerOperation(viewer, item, qsTr("Move Forward"), "moveForward");
}

function moveBackward(viewer, item) {
    layerOperation(viewer, item, qsTr("Move Backward"), "moveBackward");
}

function moveToFront(viewer, item) {
    layerOperation(viewer, item, qsTr("Move To Front"), "moveToFront");
}

function moveToBack(viewer, item) {
    layerOperation(viewer, item, qsTr("Move To Back"), "moveToBack");
}

function sheetChildren(sheet) {
    var result = [];
    if (!sheet)
        return result;
    var children = sheet.children;
    for (var i = 0; i < children.length; ++i)
        result.push(children[i]);
    return result;
}

function selectAllOnCurrentSheet(viewer) {
    if (!viewer || !viewer.currentSheet || !viewer.itemsManager)
        return;
    inMacro(viewer.undoStack, qsTr("Select All"), function () {
        viewer.itemsManager.setSelection(sheetChildren(viewer.currentSheet));
    });
}

function selectItemsOfMatchingType(viewer) {
    if (!viewer || !viewer.currentSheet || !viewer.itemsManager)
        return;
    var selected = viewer.itemsManager.selectedItems;
    if (!selected || selected.length === 0)
        return;
    var type = selected[0].objectType;
    inMacro(viewer.undoStack, qsTr("Select Items of Matching Type"), function () {
        viewer.itemsManager.setSelection(sheetChildren(viewer.currentSheet).filter(function (child) {
            return child.objectType === type;
        }));
    });
}

function cropSheetToSelectedItem(viewer) {
    if (!viewer || !viewer.selectedItem || !viewer.currentSheet)
        return;
    var item = viewer.selectedItem;
    var sheet = viewer.currentSheet;
    var itemState = workingState(item);
    var sheetState = workingState(sheet);
    if (!itemState || !sheetState)
        return;
    var box = itemState.worldBoundingBox();
    if (box.width <= 0 || box.height <= 0)
        return;
    inMacro(viewer.undoStack, qsTr("Crop Sheet to Selected Item"), function () {
        var corner = sheetState.worldTransform.invertedTransform.times(Qt.vector3d(box.x, box.y, 0));
        sheet.size = Qt.size(box.width, box.height);
        var children = sheetChildren(sheet);
        if (viewer.itemsManager)
            viewer.itemsManager.setSelection(children);
        for (var i = 0; i < children.length; ++i)
            moveWorld(children[i], -corner.x, -corner.y);
        if (viewer.itemsManager)
            viewer.itemsManager.deselectAll();
    });
    viewer.zoomToFit();
}

function isReferencingKind(item) {
    return !!item && (item.objectType === "Hueloom::Canvas::TextItem"
                      || item.objectType === "Hueloom::Canvas::TableItem");
}

// Points a text or table item at a property of another item, or of one of
// a 3D item's parts. Without a property the current one (or "name") is kept
// when the new target offers it, else the target's first one.
function trackObject(item, tracked, trackedSubObject, property) {
    if (!isReferencingKind(item) || !tracked)
        return;
    var helper = HueloomCanvas.CanvasHelper;
    var check = property === undefined || property === null || property === "";
    if (check) {
        var current = item.referencedItemPtr;
        property = current && current.trackedProperty ? current.trackedProperty : "name";
    }
    var reference;
    if (trackedSubObject) {
        var part = trackedSubObject;
        var state = workingState(tracked);
        var leaves = state && state.assetPtr ? HueloomSolum.SolumHelper.getLeafParts(state.assetPtr, part) : [];
        if (leaves.length > 0)
            part = leaves[0];
        reference = helper.createLiveMaterialReference(item.owningDocument, tracked.identifier,
                                                       parseInt(part.uniqueId, 10), property);
    } else {
        reference = helper.createBaseItemReference(item.owningDocument, tracked.identifier, property);
    }
    item.referencedItemPtr = reference;
    if (!check)
        return;
    var list = helper.getTrackablePropertyList(reference.trackedObjectPtr);
    for (var i = 0; i < list.length; ++i) {
        if (list[i].value === property)
            return;
    }
    if (list.length > 0)
        reference.trackedProperty = list[0].value;
}
// A new variant holding the item's sample asset becomes the state's variant.
function addSampleVariant(itemState, controller) {
    var item = itemState ? itemState.owningObject : null;
    if (!item || !item.isBrookholdEditable)
        return;
    var sample = item.createSampleAsset();
    if (!sample)
        return;
    inMacro(controller ? controller.undoStack : null, qsTr("Variant Addition"), function () {
        var handle = HueloomModel.Operations.addBrookholdVariant(item);
        if (HueloomBrookhold.BrookholdHelper.isResourceHandleValid(handle))
            itemState.source.variant = handle;
    });
}

// Makes the text an item shows from elsewhere its own, so it can be edited:
// an asset that already lies with the item is linked from the item's own
// folder, any other is copied into it.
function importSelectedVariant(item, controller) {
    if (!item)
        return;
    var state = workingState(item);
    if (!state || !state.source)
        return;
    var assetEditable = state.isAssetEditable === true;
    if (assetEditable && state.isVariantEditable === true)
        return;
    var resource = Scripts.ResourceUtils.resourceOfHandle(state.source.variant);
    var asset = resource ? resource.finalAssetPtr : null;
    if (!resource || !asset)
        return;
    var helper = HueloomBase.HueloomHelper;
    inMacro(controller ? controller.undoStack : null, qsTr("Variant Addition"), function () {
        var handle;
        if (assetEditable) {
            var target = helper.getObject(resource.referenceFinalTarget());
            item.brookhold = item.embeddedSourceEnsureExists;
            handle = HueloomModel.Operations.addBrookholdVariant(item, (target ? target : resource).absoluteStringId);
        } else {
            // The model keeps the copy; the script engine must not collect it.
            var copy = HueloomBase.QtHelper.changeOwnershipToCpp(asset.clone());
            item.brookhold = item.embeddedSourceEnsureExists;
            handle = HueloomModel.Operations.addBrookholdVariant(item, copy);
        }
        if (HueloomBrookhold.BrookholdHelper.isResourceHandleValid(handle))
            state.source.variant = handle;
    });
}

// Removes a variant's resource from its repository; a removed selection is
// replaced by the first variant the holder still accepts.
function removeVariant(controller, variantHolder, handle) {
    if (!controller || !controller.project || !variantHolder)
        return;
    var utils = Scripts.ResourceUtils;
    var brookhold = HueloomBrookhold.BrookholdHelper;
    var removed = utils.handlePtr(handle);
    if (!removed || !HueloomModel.Operations.isResourceHandleEditableForResource(
            controller.project.owningResource, utils.handleValue(removed)))
        return;
    var resource = utils.resourceOfHandle(removed);
    if (!resource)
        return;
    inMacro(controller.undoStack, qsTr("Variant Removal"), function () {
        var removedId = removed.stringIdentifier;
        var selected = utils.handlePtr(variantHolder.variant);
        var selectedId = selected ? selected.stringIdentifier : "";
        if (selectedId !== "" && (selectedId === removedId || selectedId.indexOf(removedId + "/") === 0))
            variantHolder.variant = brookhold.createResourceHandle("");
        resource.removeFromParent();
        var source = utils.handlePtr(variantHolder.brookhold);
        if (source && brookhold.countFilteredResources(utils.handleValue(source), variantHolder.filterPtr) > 0)
            variantHolder.variant = brookhold.getFilteredResourceHandle(utils.handleValue(source),
                                                                        variantHolder.filterPtr, 0);
    });
}

// Swatches and materials of selections ---------------------------------------

function isPart(object) {
    var type = object ? object.objectType : "";
    return type === "Hueloom::Solum::Part" || type === "Hueloom::Solum::PartGroup";
}

function isMultiPartItem(object) {
    var type = object ? object.objectType : "";
    return type === "Hueloom::Canvas::SlxItem" || type === "Hueloom::Canvas::ImageItem";
}

function childrenOf(object) {
    var children = object && object.children ? object.children : [];
    var result = [];
    for (var i = 0; i < children.length; ++i) {
        if (children[i])
            result.push(children[i]);
    }
    return result;
}

function colorsOfItem(item) {
    var sheet = item ? (item.objectType === "Hueloom::Canvas::SheetItem" ? item : item.owningSheet) : null;
    return sheet ? sheet.workingColors : null;
}

// The part's material loses its swatches, its texture and its decal.
function clearPartMaterialState(item, partId) {
    var state = workingState(item);
    var sheet = item ? item.owningSheet : null;
    if (!state || !sheet || !isMultiPartItem(item))
        return;
    var material = HueloomBase.HueloomHelper.getObject(state.materialForPartId(partId, false));
    if (!material)
        return;
    sheet.workingColors.removeObjectSwatches(material);
    var materialState = HueloomCanvas.CanvasHelper.getStatePtrFor(sheet.workingVariation, material, false);
    if (!materialState)
        return;
    var empty = HueloomBrookhold.BrookholdHelper.createResourceHandle("");
    if (materialState.textureSource)
        materialState.textureSource.variant = empty;
    if (materialState.decalSource)
        materialState.decalSource.variant = empty;
}

function partsWithMaterials(item) {
    return isMultiPartItem(item) ? item.partsWithMaterials() : [];
}

// Each entry's object (its sub-item, else its item) with `visit(item, object)`
// for the object itself (AFFECT_ROOT) and for everything below it, depth
// first (AFFECT_CHILDREN); 3D and image items reached below also get
// `visitParts(item)`.
function walkSelection(selectionExtended, flags, visit, visitParts) {
    var entries = selectionExtended ? selectionExtended : [];
    for (var i = 0; i < entries.length; ++i) {
        var entry = entries[i];
        if (!entry || !entry.item)
            continue;
        var object = entry.subItem ? entry.subItem : entry.item;
        if (flags & AFFECT_ROOT)
            visit(entry.item, object);
        if (!(flags & AFFECT_CHILDREN))
            continue;
        if (!entry.subItem && isMultiPartItem(object))
            visitParts(object);
        var stack = childrenOf(object).reverse();
        while (stack.length > 0) {
            var next = stack.pop();
            // Below an item its parts belong to it, below a group to each child.
            var owner = isPart(next) ? entry.item : next;
            visit(owner, next);
            if (!isPart(next) && isMultiPartItem(next))
                visitParts(next);
            stack = stack.concat(childrenOf(next).reverse());
        }
    }
}

function undoStackOf(controller) {
    return controller && controller.undoStack ? controller.undoStack : null;
}

function removeSwatches(controller, selectionExtended, flags) {
    inMacro(undoStackOf(controller), qsTr("Remove Swatches"), function () {
        walkSelection(selectionExtended, flags, function (item, object) {
            if (isPart(object)) {
                clearPartMaterialState(item, object.uniqueId);
                return;
            }
            var colors = colorsOfItem(object) || colorsOfItem(item);
            if (colors)
                colors.removeObjectSwatches(object);
        }, function (item) {
            var parts = partsWithMaterials(item);
            for (var p = 0; p < parts.length; ++p)
                clearPartMaterialState(item, parts[p]);
        });
    });
}

function removeMaterials(controller, selectionExtended, flags) {
    inMacro(undoStackOf(controller), qsTr("Remove Materials"), function () {
        walkSelection(selectionExtended, flags, function (item, object) {
            var state = isPart(object) ? workingState(item) : null;
            if (state && isMultiPartItem(item))
                state.removeMaterialForPartId(object.uniqueId);
        }, function (item) {
            var state = workingState(item);
            var parts = partsWithMaterials(item);
            for (var p = 0; state && p < parts.length; ++p)
                state.removeMaterialForPartId(parts[p]);
        });
    });
}
