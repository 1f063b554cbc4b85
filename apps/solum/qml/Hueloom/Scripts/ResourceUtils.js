.pragma library
.import Hueloom 2.0 as Hueloom
.import Hueloom.Brookhold 2.0 as Brookhold
.import Hueloom.Model 2.0 as Model
.import "ResourceTypes.js" as ResourceTypes

// Directories, importing and linking resources into a canvas project,
// relinking broken links and repositories, repairing broken variants.

function brookhold() {
    return Brookhold.BrookholdHelper;
}
function helper() {
    return Hueloom.HueloomHelper;
}

// Handles reach QML either as handle objects or as plain values (which are
// no QObject); the functions below work on the objects.
function handlePtr(handle) {
    if (handle === null || handle === undefined)
        return null;
    if (Qt.isQtObject(handle) && typeof handle.stringIdentifier === "string")
        return handle;
    return brookhold().getResourceHandlePtr(handle);
}

// The value form, for the calls that take a handle by value.
function handleValue(handle) {
    var pointer = handlePtr(handle);
    return pointer ? brookhold().getResourceHandle(pointer) : brookhold().createResourceHandle("");
}

function resourceOfHandle(handle) {
    var pointer = handlePtr(handle);
    return pointer ? helper().getObject(pointer.resource) : null;
}

function filterOf(types, showEmbedded) {
    return brookhold().createResourceFilterArgsPtr(types, showEmbedded === true);
}

function resourceIsDirectory(resource) {
    return !!resource && (resource.isRepository() || resource.resourceTypeInt === ResourceTypes.Directory);
}

function resourceHandleIsDirectory(handlePtr_) {
    return resourceIsDirectory(resourceOfHandle(handlePtr_));
}

function getNextHandle(rootHandle, currentHandle, types, direction) {
    var root = handlePtr(rootHandle);
    if (!root)
        return currentHandle;
    var filter = filterOf(types, false);
    var count = brookhold().countFilteredResources(handleValue(root), filter);
    if (count <= 1)
        return currentHandle;
    var current = handlePtr(currentHandle);
    var index = current ? brookhold().getFilteredResourceIndex(handleValue(root), handleValue(current), filter)
                        : -1;
    index += direction === "backward" ? -1 : 1;
    if (index < 0)
        index = count - 1;
    else if (index >= count)
        index = 0;
    return brookhold().getFilteredResourceHandlePtr(handleValue(root), filter, index);
}

function getFirstDirectory(handles) {
    if (!handles || handles.length === 0)
        return null;
    for (var i = 0; i < handles.length; ++i) {
        if (resourceHandleIsDirectory(handles[i]))
            return handles[i];
    }
    return brookhold().getParentHandlePtr(handlePtr(handles[0]));
}

function addGroup(parentHandle) {
    var parent = handlePtr(parentHandle);
    if (!parent)
        return;
    // Through getObject: the script must not take the new resource for its own.
    return helper().getObject(brookhold().createResource(parent, ResourceTypes.Directory, null, qsTr("New group"), true,
                                                         true));
}

function removeNodes(handles) {
    var copy = handles ? Array.prototype.slice.call(handles) : [];
    for (var i = 0; i < copy.length; ++i) {
        var resource = resourceOfHandle(copy[i]);
        if (resource)
            resource.removeFromParent();
    }
}

function removeNodesByPtr(handlePtrs) {
    removeNodes(handlePtrs);
}

function findMatchingRepository(parentHandle, resource) {
    var asset = resource ? helper().getObject(resource.asset) : null;
    var parent = handlePtr(parentHandle);
    if (!asset || !parent)
        return null;
    var children = brookhold().getFilteredResourceHandlePtrs(handleValue(parent),
                                                             filterOf([ResourceTypes.Repository], false));
    for (var i = 0; i < children.length; ++i) {
        // An embedded repository's asset is no provider.
        var child = helper().getObject(children[i].resource);
        var childAsset = child && !child.isEmbeddedRepository() ? helper().getObject(children[i].asset) : null;
        if (childAsset && childAsset.isSameAs(asset))
            return children[i];
    }
    return null;
}

function resourceTypesInList(handlePtrs) {
    var candidates = [ResourceTypes.Text, ResourceTypes.Table, ResourceTypes.Image, ResourceTypes.SlxProject,
                      ResourceTypes.SlxLook];
    var found = [];
    for (var t = 0; t < candidates.length; ++t) {
        var filter = filterOf([candidates[t]], false);
        for (var i = 0; handlePtrs && i < handlePtrs.length; ++i) {
            var handle = handlePtr(handlePtrs[i]);
            if (handle && brookhold().countFilteredResources(handleValue(handle), filter) > 0) {
                found.push(candidates[t]);
                break;
            }
        }
    }
    return found;
}

function projectRepositoryFor(item) {
    var document = item ? item.owningDocument : null;
    return document ? document.owningProject : null;
}

function addSourcesToItem(sourceHandlePtrs, item, variantClass, brookholdProperty) {
    if (!item)
        return;
    if (brookholdProperty === undefined)
        brookholdProperty = "brookhold";
    var embedded = item.embeddedSourceEnsureExists;
    item[brookholdProperty] = embedded;
    var embeddedPtr = handlePtr(embedded);
    var filter = variantClass ? variantFilter(variantClass) : null;
    var accepts = function (type) {
        var types = variantClass ? variantClass.resourceTypesInt : null;
        return !types || types.length === 0 || types.indexOf(type) >= 0;
    };
    for (var i = 0; sourceHandlePtrs && i < sourceHandlePtrs.length; ++i) {
        var handle = handlePtr(sourceHandlePtrs[i]);
        var resource = handle ? helper().getObject(handle.resource) : null;
        var target = resource ? helper().getObject(resource.referenceFinalTarget()) : null;
        if (!target)
            continue;
        var single = target.resourceTypeInt !== ResourceTypes.Directory
                     && (!target.isRepository() || target.isEmbeddedRepository());
        if (single) {
            if (accepts(target.resourceTypeInt))
                Model.Operations.addUniqueVariant(embedded, handle.stringIdentifier);
            continue;
        }
        var targetHandle = brookhold().createResourceHandlePtrFromResource(target);
        var holdsAccepted = !filter || brookhold().countFilteredResources(handleValue(targetHandle), filter) > 0;
        if (!holdsAccepted)
            continue;
        if (targetHandle.stringIdentifier !== handle.stringIdentifier)
            handle = targetHandle;
        if (brookhold().isStringIdentifierAFilesystemPath(handle.stringIdentifier)) {
            var imported = importRepository(projectRepositoryFor(item), handle);
            if (imported)
                handle = imported;
        }
        createLinkToStringIdentifier(embeddedPtr, handle.stringIdentifier);
    }
    if (variantClass && variantClass.variant !== undefined && variantClass.variantCount > 0) {
        var source = handlePtr(variantClass.brookhold);
        if (source)
            variantClass.variant = brookhold().getFilteredResourceHandle(handleValue(source), filter,
                                                                         variantClass.variantCount - 1);
    }
}

// What a variant may choose: its resource types, embedded ones when it
// browses them.
function variantFilter(variant) {
    return brookhold().createResourceFilterArgsPtr(variant.resourceTypesInt || [], variant.browseEmbedded === true);
}

function replaceCanvasProjectResources(project, oldHandle, newHandle) {
    var folder = project ? resourceOfHandle(project.projectDirectory) : null;
    var asset = folder ? helper().getObject(folder.finalAsset) : null;
    if (asset)
        asset.replaceResource(brookhold().getResourceHandle(handlePtr(oldHandle)),
                              brookhold().getResourceHandle(handlePtr(newHandle)));
}

function importRepository(owningProject, resourceHP) {
    var handle = handlePtr(resourceHP);
    if (!handle || !owningProject)
        return null;
    var resource = helper().getObject(handle.resource);
    if (brookhold().isStringIdentifierAFilesystemPath(handle.stringIdentifier)
            && (!resource || resource.resourceTypeInt === ResourceTypes.Directory)) {
        var temp = brookhold().createResourceHandlePtr("/temp");
        var path = brookhold().stringIdentifierToFilesystemPath(handle.stringIdentifier);
        resource = helper().getObject(brookhold().createDiskRepository(temp, path));
    }
    if (!resource)
        return null;
    var repositories = handlePtr(owningProject.repositoriesDirectory);
    var result = findMatchingRepository(repositories, resource);
    if (!result)
        result = importResource(repositories, resource);
    var asset = result ? helper().getObject(result.asset) : null;
    if (asset)
        asset.isEnabled = true;
    return result;
}

function importResource(parentHandlePtr, resource, importedStringId) {
    var parent = handlePtr(parentHandlePtr);
    var parentResource = parent ? helper().getObject(parent.resource) : null;
    var asset = resource ? helper().getObject(resource.asset) : null;
    if (!asset || !parentResource)
        return null;
    var identifier = importedStringId ? importedStringId : resource.stringIdentifier;
    var created = helper().getObject(brookhold().createResource(parent, resource.resourceTypeInt, asset.clone(),
                                                                identifier, true, true));
    if (!created)
        return null;
    if (resource.name !== resource.stringIdentifier)
        created.name = helper().uniqueChildImportName(parentResource, resource.name);
    if (created.isEmbeddedRepository())
        created.cloneChildrenFrom(resource);
    return brookhold().createResourceHandlePtrFromResource(created);
}

function projectFolderOrEmpty(project) {
    return project ? project.projectDirectory : brookhold().createResourceHandle("");
}

function chooseResources(WindowController, project, title, typesFilter, acceptDirectories, browseEmbedded) {
    var filter = brookhold().createResourceFilterArgs(typesFilter, browseEmbedded === true);
    return WindowController.getResourcesFromRepository(title, filter, projectFolderOrEmpty(project),
                                                       acceptDirectories);
}

function importResourcesFromRepositoryBrowser(WindowController, project, parentHandle, title, typesFilter,
                                              acceptDirectories, browseEmbedded) {
    if (!handlePtr(parentHandle))
        return;
    var chosen = chooseResources(WindowController, project, title, typesFilter, acceptDirectories, browseEmbedded);
    for (var i = 0; chosen && i < chosen.length; ++i)
        importResource(parentHandle, resourceOfHandle(chosen[i]));
}

function createLinkToStringIdentifier(parentHandle, absoluteStringIdentifier) {
    var parent = handlePtr(parentHandle);
    if (!absoluteStringIdentifier || !parent)
        return null;
    var link = helper().createLink(absoluteStringIdentifier, helper().getObject(parent.resource));
    var leaf = brookhold().getLeafResourceStringIdentifier(absoluteStringIdentifier);
    var created = helper().getObject(brookhold().createResource(parent, ResourceTypes.Link, link, leaf, true, true));
    return created ? brookhold().createResourceHandlePtrFromResource(created) : null;
}

function linkResourcesFromRepositoryBrowser(WindowController, project, parentHandle, title, typesFilter,
                                            acceptDirectories, browseEmbedded) {
    if (!handlePtr(parentHandle))
        return;
    var chosen = chooseResources(WindowController, project, title, typesFilter, acceptDirectories, browseEmbedded);
    for (var i = 0; chosen && i < chosen.length; ++i) {
        var handle = handlePtr(chosen[i]);
        if (!handle)
            continue;
        var resource = helper().getObject(handle.resource);
        if (project && resource && brookhold().isStringIdentifierAFilesystemPath(handle.stringIdentifier)
                && resource.isRepository() && !resource.isEmbeddedRepository()) {
            var imported = importRepository(project, handle);
            if (imported)
                handle = imported;
        }
        createLinkToStringIdentifier(parentHandle, handle.stringIdentifier);
    }
}

function findMissingRepositories(project) {
    var missing = [];
    var folderHandle = project ? handlePtr(project.projectDirectory) : null;
    var folder = folderHandle ? helper().getObject(folderHandle.resource) : null;
    if (!folder)
        return missing;
    var repositories = brookhold().getFilteredResourceHandlePtrs(handleValue(folderHandle),
                                                                 filterOf([ResourceTypes.Repository], false));
    for (var i = 0; i < repositories.length; ++i) {
        var resource = helper().getObject(repositories[i].resource);
        if (!resource || helper().getObject(resource.repository) !== folder)
            continue;
        // The repository resource asks its provider; the provider itself
        // offers nothing to QML.
        var target = helper().getObject(resource.referenceFinalTarget());
        if (!target || !target.isRepository() || !target.isMisconfigured())
            continue;
        var targetHandle = brookhold().createResourceHandlePtrFromResource(target);
        var known = false;
        for (var j = 0; j < missing.length; ++j)
            known = known || missing[j].stringIdentifier === targetHandle.stringIdentifier;
        if (!known)
            missing.push(targetHandle);
    }
    return missing;
}

function relinkFinalResource(WindowController, resourceSP, filter, projectDirectoryHandle) {
    var resource = helper().getObject(resourceSP);
    if (resource)
        relinkResource(WindowController, resource.referenceFinalTarget(), filter, projectDirectoryHandle);
}

function relinkResource(WindowController, resourceSP, filter, projectDirectoryHandle) {
    var resource = helper().getObject(resourceSP);
    if (!resource)
        return;
    var before = getBrokenVariants(projectDirectoryHandle);
    if (resource.resourceTypeInt === ResourceTypes.Link) {
        var chosen = WindowController.getResourceFromRepository(qsTr("Relink Brookhold..."),
                                                                brookhold().getResourceFilter(filter),
                                                                brookhold().getResourceHandle(
                                                                    handlePtr(projectDirectoryHandle)));
        if (!chosen || !chosen.isValid())
            return;
        relinkLinkResource(resource, chosen.stringIdentifier);
    } else if (resource.resourceTypeInt === ResourceTypes.Repository) {
        var path = Hueloom.QtHelper.directoryDialog(WindowController, qsTr("Relink Brookhold..."));
        if (!path)
            return;
        relinkDirectoryRepository(resource, path);
    }
    if (!projectDirectoryHandle)
        return;
    var after = getBrokenVariants(projectDirectoryHandle);
    var fresh = [];
    for (var i = 0; i < after.length; ++i) {
        var wasBroken = false;
        for (var j = 0; j < before.length; ++j)
            wasBroken = wasBroken || before[j].variant === after[i].variant;
        if (!wasBroken)
            fresh.push(after[i]);
    }
    fixBrokenVariants(WindowController, fresh);
}

function relinkLinkResource(resource, newStringIdentifier) {
    if (!resource)
        return;
    var link = helper().createLink(newStringIdentifier, helper().getObject(resource.parentResource()));
    Hueloom.QtHelper.changeOwnershipToCpp(link);
    resource.setAsset(link, true);
}

function relinkDirectoryRepository(resource, newDirectoryPath) {
    var asset = resource ? helper().getObject(resource.asset) : null;
    if (!asset)
        return;
    asset.directoryPath = newDirectoryPath;
    resource.name = newDirectoryPath;
}

function getBrokenVariants(projectDirectoryHandle) {
    var folder = resourceOfHandle(projectDirectoryHandle);
    var child = folder ? helper().getObject(folder.findResourceByStringId("Project.hulm")) : null;
    var project = child ? helper().getObject(child.finalAsset) : null;
    return project ? helper().collectBrokenVariants(project) : [];
}

function fixBrokenVariants(WindowController, brokenVariants) {
    var buttons = Hueloom.QPlatformDialogHelper;
    var yesToAll = false;
    for (var i = 0; brokenVariants && i < brokenVariants.length; ++i) {
        var owner = brokenVariants[i].owner;
        var variant = brokenVariants[i].variant;
        if (!owner || !variant)
            continue;
        var source = handlePtr(variant.brookhold);
        if (!source || source.isDangling())
            continue;
        var chosen = handlePtr(variant.variant);
        if (chosen && !chosen.isDangling())
            continue;
        var variation = owner.owningVariation;
        if (!variation || variation.identifier !== -1)
            continue;
        if (!yesToAll) {
            var object = owner.owningObject ? owner.owningObject : owner;
            var name = object.name;
            if (!name && object.objectType === "Hueloom::Canvas::LiveMaterial")
                name = qsTr("Material");
            var answer = Hueloom.QtHelper.questionDialog(
                WindowController, qsTr("Fix broken variant?"),
                qsTr("%1 working variant has become broken. Select first available variant for it?").arg(name),
                buttons.Yes | buttons.YesToAll | buttons.No | buttons.NoToAll, buttons.No);
            if (answer === buttons.NoToAll)
                return;
            if (answer === buttons.No)
                continue;
            yesToAll = answer === buttons.YesToAll;
        }
        variant.variant = brookhold().getFilteredResourceHandle(handleValue(source), variantFilter(variant), 0);
    }
}

// Why a typed name cannot name a resource, or "" when it can: the name
// becomes one path component inside its folder on disk.
function resourceNameProblem(name) {
    var text = name === undefined || name === null ? "" : String(name);
    if (text.trim() === "" || text === "." || text.indexOf("/") >= 0 || text.indexOf("..") >= 0)
        return qsTr("A name must not be empty or hold \"/\" or \"..\".");
    return "";
}
