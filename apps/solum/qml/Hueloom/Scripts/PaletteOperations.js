.pragma library
.import Hueloom 2.0 as Hueloom
.import Hueloom.Brookhold 2.0 as Brookhold
.import Hueloom.Model 2.0 as Model
.import "ResourceTypes.js" as ResourceTypes
.import "ResourceUtils.js" as ResourceUtils

// Adding, linking, importing, duplicating and removing the palettes of a
// canvas project, and adding swatches to them.

function brookhold() {
    return Brookhold.BrookholdHelper;
}
function helper() {
    return Hueloom.HueloomHelper;
}

function inMacro(controller, text, body) {
    var stack = controller ? controller.undoStack : null;
    if (stack)
        stack.beginMacro(text);
    try {
        return body();
    } finally {
        if (stack)
            stack.endMacro();
    }
}

function paletteFilter(showEmbedded) {
    return brookhold().createResourceFilterArgsPtr([ResourceTypes.Palette], showEmbedded);
}
function swatchFilter() {
    return brookhold().createResourceFilterArgsPtr([ResourceTypes.Swatch], true);
}

function palettesDirectoryOf(controller) {
    var project = controller ? controller.project : null;
    return project ? ResourceUtils.handlePtr(project.palettesDirectory) : null;
}

function selectPalette(sheet, resource) {
    if (!sheet || !resource || !sheet.workingVariation)
        return;
    sheet.workingVariation.selectedPalette = brookhold().createResourceHandleFromResource(resource);
}

function addPalette(controller, palettesDirectory, sheet) {
    return inMacro(controller, qsTr("Add Palette"), function () {
        var directory = ResourceUtils.handlePtr(palettesDirectory);
        if (!directory)
            return null;
        var resourceSP = brookhold().createResource(directory, ResourceTypes.Palette, helper().createPalette(),
                                                    qsTr("Unsaved palette"), true, true);
        var resource = helper().getObject(resourceSP);
        if (!resource)
            return null;
        selectPalette(sheet, resource);
        return brookhold().createResourceHandlePtrFromResource(resource);
    });
}

function linkPalette(WindowController, controller, palettesDirectory) {
    inMacro(controller, qsTr("Link Palette"), function () {
        ResourceUtils.linkResourcesFromRepositoryBrowser(WindowController, controller ? controller.project : null,
                                                         ResourceUtils.handlePtr(palettesDirectory),
                                                         qsTr("Link palettes"), [ResourceTypes.Palette], true, false);
    });
}

function importPalette(WindowController, controller, palettesDirectory) {
    ResourceUtils.importResourcesFromRepositoryBrowser(WindowController, controller ? controller.project : null,
                                                       ResourceUtils.handlePtr(palettesDirectory),
                                                       qsTr("Import palettes"), [ResourceTypes.Palette], false, false);
}

function duplicatePalette(controller, handlePtr, sheet) {
    return inMacro(controller, qsTr("Duplicate Palette"), function () {
        var handle = ResourceUtils.handlePtr(handlePtr);
        var resource = handle ? helper().getObject(handle.resource) : null;
        if (!resource)
            return null;
        var identifier = resource.stringIdentifier;
        var dot = identifier.indexOf(".");
        var name = (dot >= 0 ? identifier.substring(0, dot) : identifier) + qsTr(" copy");
        var finalTarget = helper().getObject(resource.referenceFinalTarget());
        var result = ResourceUtils.importResource(palettesDirectoryOf(controller), finalTarget, name);
        if (result && result.isValid() && sheet)
            selectPalette(sheet, helper().getObject(result.resource));
        return result;
    });
}

function removePalette(controller, handlePtr) {
    var source = ResourceUtils.handlePtr(handlePtr);
    // The clone keeps the identifier after the resource has gone.
    var removed = source ? brookhold().cloneResourceHandlePtr(source) : null;
    var resource = removed ? helper().getObject(removed.resource) : null;
    if (!resource)
        return;
    var project = controller ? controller.project : null;
    inMacro(controller, qsTr("Remove Palette"), function () {
        resource.removeFromParent();
        if (!project)
            return;
        var palettes = ResourceUtils.handlePtr(project.palettesDirectory);
        var replacement = palettes
                ? brookhold().getFilteredResourceHandle(ResourceUtils.handleValue(palettes), paletteFilter(false), 0)
                : ResourceUtils.handleValue(null);
        var documentsFilter = brookhold().createResourceFilterArgsPtr([ResourceTypes.CanvasDocument], false);
        var documents = brookhold().getFilteredResourceHandlePtrs(project.documentsDirectory, documentsFilter);
        for (var i = 0; i < documents.length; ++i) {
            var document = helper().getObject(documents[i].finalAsset);
            var sheets = document ? document.sheets : [];
            for (var j = 0; j < sheets.length; ++j) {
                var sheet = helper().getObject(sheets[j]);
                var variation = sheet ? sheet.workingVariation : null;
                if (!variation)
                    continue;
                var selected = ResourceUtils.handlePtr(variation.selectedPalette);
                if (selected && (selected.stringIdentifier === removed.stringIdentifier
                                 || removed.isParentOf(variation.selectedPalette)))
                    variation.selectedPalette = replacement;
            }
        }
    });
}

function findSwatchByColor(paletteHandlePtr, color) {
    var handle = ResourceUtils.handlePtr(paletteHandlePtr);
    var palette = handle ? helper().getObject(handle.finalAsset) : null;
    if (!palette)
        return null;
    var found = ResourceUtils.handlePtr(palette.findSwatchByColor(color));
    return found && found.isValid() ? helper().getObject(found.finalAsset) : null;
}

function addSwatchToEditablePalettes(controller, color, name, isInternalColor) {
    var project = controller ? controller.project : null;
    var palettes = palettesDirectoryOf(controller);
    if (!project || !palettes)
        return;
    var owner = project.owningResource;
    inMacro(controller, qsTr("Add color"), function () {
        var handles = brookhold().getFilteredResourceHandlePtrs(ResourceUtils.handleValue(palettes),
                                                                paletteFilter(false));
        for (var i = 0; i < handles.length; ++i) {
            var value = ResourceUtils.handleValue(handles[i]);
            if (Model.Operations.isResourceHandleAssetEditableForResource(owner, value))
                addSwatchToPalette(controller, handles[i], color, name, isInternalColor);
        }
    });
}

function addSwatchToSelectedPalette(canvasViewer, color, name, isInternalColor) {
    var sheet = canvasViewer ? canvasViewer.currentSheet : null;
    if (!sheet || !sheet.workingVariation)
        return null;
    return addSwatchToPalette(canvasViewer.controller, sheet.workingVariation.selectedPalette, color, name,
                              isInternalColor);
}

function addSwatchToPalette(controller, paletteHandlePtr, color, name, isInternalColor) {
    var palette = ResourceUtils.handlePtr(paletteHandlePtr);
    if (!palette || !palette.isValid() || !helper().getObject(palette.resource))
        return null;
    if (!name)
        name = qsTr("New Swatch");
    if (isInternalColor === undefined)
        isInternalColor = true;
    var stored = isInternalColor ? color : helper().linearColorFromDisplayColor(color);
    var existing = findSwatchByColor(palette, stored);
    if (existing)
        return existing;
    return inMacro(controller, qsTr("Add color"), function () {
        var swatch = helper().createSwatch(stored);
        var resource = helper().getObject(brookhold().createResource(palette, ResourceTypes.Swatch, swatch,
                                                                     name, true, true));
        return resource ? swatch : null;
    });
}

function paletteSwatchesCount(paletteHandle) {
    var handle = ResourceUtils.handlePtr(paletteHandle);
    return handle ? brookhold().countFilteredResources(ResourceUtils.handleValue(handle), swatchFilter()) : 0;
}

function getSwatchIndex(paletteHandle, swatch) {
    var handle = ResourceUtils.handlePtr(paletteHandle);
    var owner = swatch ? swatch.owningResource : null;
    if (!handle || !owner)
        return -1;
    var ownerHandle = brookhold().createResourceHandleFromResource(owner);
    return brookhold().getFilteredResourceIndex(ResourceUtils.handleValue(handle), ownerHandle, swatchFilter());
}

function swatchName(swatch) {
    return swatch.owningResource ? swatch.owningResource.name : swatch.name;
}

function addNewOrUpdateOldSwatch(canvasViewer, oldSwatch, newSwatch, addNew) {
    if (!newSwatch || newSwatch.index >= 0)
        return newSwatch;
    var sheet = canvasViewer ? canvasViewer.currentSheet : null;
    var variation = sheet ? sheet.workingVariation : null;
    if (!variation)
        return null;
    var controller = canvasViewer.controller;
    var palette = ResourceUtils.handlePtr(variation.selectedPalette);
    var paletteResource = palette ? helper().getObject(palette.resource) : null;
    var owner = newSwatch.owningResource;
    if (owner && paletteResource && owner.repository
            && helper().getObject(owner.repository) === paletteResource)
        return helper().createSwatchIndexed(getSwatchIndex(palette, newSwatch));
    var same = findSwatchByColor(palette, newSwatch.color);
    if (same)
        return helper().createSwatchIndexed(getSwatchIndex(palette, same));
    var added;
    // A position a stored variation shows keeps its colour: that variation
    // changes only when it is stored again, so the colour becomes a new swatch.
    if (!oldSwatch || oldSwatch.index === -1 || addNew || sheet.isSwatchIndexStored(oldSwatch.index)) {
        added = addSwatchToPalette(controller, palette, newSwatch.color, swatchName(newSwatch));
        return added ? helper().createSwatchIndexed(getSwatchIndex(palette, added)) : null;
    }
    var n = paletteSwatchesCount(palette);
    while (n < oldSwatch.index) {
        addSwatchToPalette(controller, palette, Hueloom.QtHelper.invalidColor(), "");
        ++n;
    }
    if (n === oldSwatch.index) {
        added = addSwatchToPalette(controller, palette, newSwatch.color, swatchName(newSwatch));
        return added ? helper().createSwatchIndexed(getSwatchIndex(palette, added)) : null;
    }
    var target = helper().getObject(variation.getSwatchAtIndex(oldSwatch.index));
    if (target) {
        var resource = target.owningResource;
        var name = swatchName(newSwatch);
        if (resource && resource.name !== name) {
            var parent = helper().getObject(resource.parentResource());
            resource.stringIdentifier = helper().uniqueChildImportStringIdentifier(parent, name,
                                                                                   resource.stringIdentifier);
        }
        target.color = newSwatch.color;
    }
    return oldSwatch;
}

function getSwatchColorAndName(swatchHandlePtr) {
    var handle = ResourceUtils.handlePtr(swatchHandlePtr);
    var resource = handle ? helper().getObject(handle.resource) : null;
    var swatch = resource ? helper().getObject(handle.finalAsset) : null;
    if (!swatch)
        return null;
    return { "color": swatch.color, "name": resource.name };
}
