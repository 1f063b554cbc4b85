// The browser's steps: browsing, selection, the sidebar lists and the
// management of repositories. Shares the browser document's ids.

var kOwnershipUnknown = 0;
var kOwnershipManager = 1;
var kOwnershipLocal = 2;

function isFilesystemId(id) {
    return BrookholdHelper.isStringIdentifierAFilesystemPath(id);
}

function resourceOfHandle(handlePtr) {
    return handlePtr ? HueloomHelper.getObject(handlePtr.resource) : null;
}

function resourceOfId(id) {
    return resourceOfHandle(BrookholdHelper.createResourceHandlePtr(id));
}

function makeDefaultFilter() {
    var filter = BrookholdHelper.createResourceFilterArgsPtr([], false);
    filter.showLinked = true;
    return filter;
}

function directoryLocation() {
    var path = browser.directoryPath;
    return path === "" ? "" : BrookholdHelper.stringIdentifierFromFilesystemPath(path);
}

function setting(key, fallback) {
    var value = QtHelper.getSetting("BrookholdBrowser/" + key);
    return value === undefined || value === null ? fallback : value;
}

function saveSettings() {
    QtHelper.saveSettings({
        "lastLocation": browser.currentLocation,
        "brookholdSectionHeight": brookholdsGroup.height,
        "fileSystemSectionHeight": fileSystemGroup.height,
        "projectSectionHeight": projectGroup.expanded ? projectGroup.height : projectGroup.storedHeight
    }, "BrookholdBrowser");
}

function sortedByShortName(model) {
    if (!model)
        return null;
    model.isCaseSensitive = false;
    model.sortRole = ResourceListModel.ShortNameRole;
    model.sort(0);
    return model;
}

function makeBrookholdsModel() {
    var roots = [browser.brookholdManagerHandlePtr];
    if (browser.localReposHandlePtr)
        roots.push(browser.localReposHandlePtr);
    var filter = BrookholdHelper.createResourceFilterArgsPtr([], false);
    return sortedByShortName(BrookholdHelper.createResourceListModelMulti(roots, filter, false));
}

function makeProjectModel() {
    if (!browser.rootResourceHandlePtr)
        return null;
    var filter = BrookholdHelper.createResourceFilterArgsPtr([ResourceTypes.CanvasProject], false);
    filter.invertResourceType = true;
    return BrookholdHelper.createResourceListModel(browser.rootResourceHandlePtr, filter, false, false);
}

function start() {
    browser.brookholdsModel = makeBrookholdsModel();
    var last = String(setting("lastLocation", ""));
    var local = browser.localReposHandlePtr ? browser.localReposHandlePtr.stringIdentifier : "";
    // A temporary location of another project would show nothing useful.
    if (last !== "" && (last.indexOf("/temp/") !== 0 || (local !== "" && last.indexOf(local) === 0)))
        browseLocation(last);
    else
        browseLocation(BrookholdHelper.stringIdentifierFromFilesystemPath(QtHelper.fileResolve("~")));
    var heights = [[brookholdsGroup, "brookholdSectionHeight"], [fileSystemGroup, "fileSystemSectionHeight"],
                   [projectGroup, "projectSectionHeight"]];
    for (var i = 0; i < heights.length; ++i) {
        var stored = Number(setting(heights[i][1], -1));
        if (stored !== -1 && stored > 0) {
            if (heights[i][0].expanded)
                heights[i][0].height = stored;
            else
                heights[i][0].storedHeight = stored;
        }
    }
    followFilterTypes();
}

function browseLocation(id) {
    if (id === browser.currentLocation)
        return;
    if (isFilesystemId(id)) {
        var path = QtHelper.fileResolve(BrookholdHelper.stringIdentifierToFilesystemPath(id));
        // A network share is connected before its folder is listed.
        if (path.indexOf("//") === 0)
            HueloomHelper.addNetworkConnection(path, WindowController);
        repositoryView.rootHandlePtr = null;
        browser.directoryPath = path;
        locationField.text = path;
    } else {
        var handle = BrookholdHelper.createResourceHandlePtr(id);
        if (!resourceOfHandle(handle))
            handle = browser.rootResourceHandlePtr ? browser.rootResourceHandlePtr : browser.brookholdManagerHandlePtr;
        repositoryView.rootHandlePtr = handle;
        locationField.text = id;
    }
    favouriteToggle.isFavourite = BrookholdHelper.isFavouriteLocation(id);
    browser.selectedIds = [];
}

function locationEdited(text) {
    if (!browser.directoryShown && HueloomHelper.getObject(BrookholdManager.findResourceByStringId(text)))
        browseLocation(text);
    else
        browseLocation(BrookholdHelper.stringIdentifierFromFilesystemPath(text));
}

function toggleFavourite() {
    var id = browser.currentLocation;
    if (BrookholdHelper.isFavouriteLocation(id))
        BrookholdHelper.removeFavouriteLocation(id);
    else
        BrookholdHelper.addFavouriteLocation(id);
    favouriteToggle.isFavourite = BrookholdHelper.isFavouriteLocation(id);
}

function offerDefaultLocations() {
    var locations = BrookholdHelper.filesystemLocationsP;
    if (!locations || locations.length === 0)
        defaultLocationsDialog.open();
}

// The type entries of the filter: the unknown type reads "All types".
function typeEntries() {
    var source = BrookholdHelper.resourceTypeModel;
    var entries = [];
    for (var i = 0; i < source.length; ++i)
        entries.push({ "text": i === 0 ? qsTr("All types") : source[i].text, "type": source[i].type });
    return entries;
}

function typeChosen(index) {
    if (!browser.filtersAreEditable || !browser.resourceFilter)
        return;
    var entries = typeCombo.model;
    var type = entries && index >= 0 && index < entries.length ? entries[index].type : 0;
    browser.resourceFilter.resourceTypesInt = type === ResourceTypes.Unknown ? [] : [type];
}

function followFilterTypes() {
    var filter = browser.resourceFilter;
    var types = filter ? filter.resourceTypesInt : [];
    if (!types || types.length === 0) {
        typeCombo.currentIndex = 0;
        return;
    }
    var name = BrookholdHelper.getResourceTypeName(types[0]);
    var entries = typeCombo.model;
    var found = 0;
    for (var i = 1; entries && i < entries.length; ++i) {
        if (entries[i].text === name) {
            found = i;
            break;
        }
    }
    typeCombo.currentIndex = found;
}

function onItemDoubleClicked(node) {
    if (!node)
        return;
    if (node.isDirectory) {
        browseLocation(node.absoluteStringIdentifier);
        return;
    }
    if (browser.fileOpenMode && isAccepted(node.absoluteStringIdentifier)) {
        browser.selectedIds = [node.absoluteStringIdentifier];
        browser.acceptSelection();
    }
}

function isAccepted(id) {
    if (!id)
        return false;
    var filter = browser.resourceFilter;
    if (isFilesystemId(id))
        return browser.acceptDirectories
               || (!!filter && filter.acceptsFile(BrookholdHelper.stringIdentifierToFilesystemPath(id)));
    var resource = resourceOfId(id);
    if (!resource)
        return false;
    return browser.acceptDirectories || (!!filter && filter.accepts(resource));
}

function ownershipOf(id) {
    if (!id || isFilesystemId(id) || id === "/temp")
        return kOwnershipUnknown;
    var handle = BrookholdHelper.createResourceHandlePtr(id);
    var resource = resourceOfHandle(handle);
    if (!resource)
        return kOwnershipUnknown;
    if (!HueloomHelper.getObject(resource.parentResource()))
        return kOwnershipManager;
    var project = browser.rootResourceHandlePtr;
    if (!project)
        return kOwnershipUnknown;
    var projectId = project.stringIdentifier;
    if (id === projectId || id === projectId + "/Repositories")
        return kOwnershipUnknown;
    if (Operations.isResourceHandleEditableForHandle(BrookholdHelper.getResourceHandle(project),
                                                     BrookholdHelper.getResourceHandle(handle)))
        return kOwnershipLocal;
    return kOwnershipUnknown;
}

function selectionChanged() {
    browser.selectionOwnership = kOwnershipUnknown;
    var ids = browser.selectedIds;
    if (!ids || ids.length === 0) {
        browser.removeEnabled = false;
        // Nothing chosen: the folder shown is the choice.
        var current = browser.directoryShown ? directoryLocation()
                                             : (repositoryView.rootHandlePtr ? repositoryView.rootHandlePtr.stringIdentifier
                                                                             : "");
        browser.filteredSelectedIds = isAccepted(current) ? [current] : [];
        return;
    }
    var accepted = [];
    var ownership = 0;
    var anyUnknown = false;
    for (var i = 0; i < ids.length; ++i) {
        if (isAccepted(ids[i]))
            accepted.push(ids[i]);
        if (anyUnknown)
            continue;
        var own = ownershipOf(ids[i]);
        if (own === kOwnershipUnknown) {
            anyUnknown = true;
            ownership = kOwnershipUnknown;
        } else {
            ownership |= own;
        }
    }
    browser.selectionOwnership = ownership;
    browser.filteredSelectedIds = accepted;
    browser.removeEnabled = ownership !== kOwnershipUnknown;
}

function projectAsset() {
    var folder = resourceOfHandle(browser.rootResourceHandlePtr);
    var child = folder ? HueloomHelper.getObject(folder.findResourceByStringId("Project.hulm")) : null;
    return child ? HueloomHelper.getObject(child.finalAsset) : null;
}

// The question to ask before removing the selection, or "" to remove at once.
function removalWarningText() {
    var ownership = browser.selectionOwnership;
    var text = "";
    if (ownership & kOwnershipManager)
        text = qsTr("Other projects may use this Brookhold. Are you sure you wish to remove it?\n");
    var project = (ownership & kOwnershipLocal) ? projectAsset() : null;
    if (project) {
        var users = "";
        var ids = browser.selectedIds;
        for (var i = 0; i < ids.length; ++i) {
            var handle = BrookholdHelper.getResourceHandle(BrookholdHelper.createResourceHandlePtr(ids[i]));
            var objects = Operations.objectsThatUseResource(project, handle);
            var listed = [];
            for (var j = 0; j < objects.length; ++j) {
                var object = objects[j];
                var owner = object && object.owningObject ? object.owningObject : null;
                if (owner && objects.indexOf(owner) >= 0)
                    continue;
                var shown = owner ? owner : object;
                if (!shown || listed.indexOf(shown) >= 0)
                    continue;
                listed.push(shown);
                users += "\t" + shown.name + "\n";
            }
        }
        if (users === "")
            return "";
        text += qsTr("This Brookhold is used in the current project. Are you sure you wish to remove it?\nIt is used by:\n")
                + users;
    }
    return text;
}

function removeSelection() {
    if (browser.selectionOwnership === kOwnershipUnknown)
        return;
    var text = removalWarningText();
    if (text === "")
        removeNow();
    else
        browser.confirm(text, removeNow);
}

function removeNow() {
    var ids = browser.selectedIds.slice();
    var handles = [];
    for (var i = 0; i < ids.length; ++i)
        handles.push(BrookholdHelper.createResourceHandlePtr(ids[i]));
    if (ids.length === 1 && repositoryView.rootHandlePtr && ids[0] === repositoryView.rootHandlePtr.stringIdentifier)
        browseLocation(BrookholdHelper.getParentResourceStringIdentifier(ids[0]));
    ResourceUtils.removeNodes(handles);
    BrookholdManager.save();
    browser.selectedIds = [];
}

function ensureLocalRepositories() {
    var project = resourceOfHandle(browser.rootResourceHandlePtr);
    if (!project)
        return false;
    if (browser.localReposHandlePtr && resourceOfHandle(browser.localReposHandlePtr))
        return true;
    var repositories = HueloomHelper.getObject(project.findResourceByStringId("Repositories"));
    if (!repositories)
        repositories = HueloomHelper.getObject(project.createSubDirectory("Repositories", true));
    if (!repositories)
        return false;
    browser.localReposHandlePtr = BrookholdHelper.createResourceHandlePtrFromResource(repositories);
    return true;
}

function projectLocationChanged() {
    browser.localReposHandlePtr = null;
    browser.brookholdsModel = null;
    browser.projectModel = null;
    if (!ensureLocalRepositories() || !browser.brookholdManagerHandlePtr)
        return;
    browser.brookholdsModel = makeBrookholdsModel();
    browser.projectModel = makeProjectModel();
}

function addRepository(path) {
    if (!ensureLocalRepositories())
        return;
    var created = HueloomHelper.getObject(BrookholdHelper.createDiskRepository(browser.localReposHandlePtr, path));
    if (!created)
        return;
    BrookholdManager.save();
    browseLocation(created.absoluteStringId);
}

function liesIn(resource, folderHandle) {
    var folder = resourceOfHandle(folderHandle);
    for (var parent = resource ? HueloomHelper.getObject(resource.parentResource()) : null; parent;
         parent = HueloomHelper.getObject(parent.parentResource())) {
        if (parent === folder)
            return true;
    }
    return false;
}

function onBrookholdPinButtonPressed(handlePtr) {
    var resource = resourceOfHandle(handlePtr);
    if (!handlePtr || !resource || !browser.localReposHandlePtr)
        return;
    // The temporary repository belongs to the program, not to a project.
    if (resource === HueloomHelper.getObject(BrookholdManager.temporaryRepositoryPtr) || handlePtr.stringIdentifier === "/temp")
        return;
    if (HueloomHelper.getObject(resource.parentResource())) {
        convertRepository(resource, null);
        return;
    }
    if (liesIn(resource, browser.localReposHandlePtr))
        return;
    browser.confirm(qsTr("Other projects may use this Brookhold. Are you sure you wish to convert it for use in this project only?"),
                    function () {
                        var again = resourceOfHandle(handlePtr);
                        if (!again || !browser.localReposHandlePtr || liesIn(again, browser.localReposHandlePtr)
                                || HueloomHelper.getObject(again.parentResource()))
                            return;
                        convertRepository(again, resourceOfHandle(browser.localReposHandlePtr));
                    });
}

// Moves a repository under the target folder, or to the global list for a
// null target, and points the project at the moved one.
function convertRepository(source, target) {
    var shownSource = locationField.text === source.absoluteStringId;
    var parent = target ? target : BrookholdHelper.manager;
    var clone = QtHelper.changeOwnershipToCpp(source.clone());
    if (!clone)
        return;
    clone.name = HueloomHelper.uniqueChildImportName(parent, source.name);
    clone.stringIdentifier = HueloomHelper.uniqueChildImportStringIdentifier(parent, source.stringIdentifier);
    var asset = HueloomHelper.getObject(source.finalAsset);
    if (asset) {
        var assetClone = QtHelper.changeOwnershipToCpp(asset.clone());
        clone.setAsset(assetClone, false);
    }
    clone.addToParent(parent);
    var clonedAsset = HueloomHelper.getObject(clone.asset);
    if (asset && clonedAsset && asset.isEnabled)
        clonedAsset.isEnabled = true;
    var folder = resourceOfHandle(browser.rootResourceHandlePtr);
    if (folder) {
        var project = HueloomHelper.getObject(folder.finalAsset);
        if (!project)
            project = projectAsset();
        if (project)
            project.replaceResource(BrookholdHelper.createResourceHandleFromResource(source),
                                    BrookholdHelper.createResourceHandleFromResource(clone));
    }
    source.removeFromParent();
    BrookholdManager.save();
    if (shownSource)
        browseLocation(clone.absoluteStringId);
}

function relink(handlePtr) {
    var resource = resourceOfHandle(handlePtr);
    if (!resource)
        return;
    var filter = BrookholdHelper.createResourceFilterArgsPtr([], true);
    ResourceUtils.relinkFinalResource(WindowController, handlePtr.resource, filter, browser.rootResourceHandlePtr);
}
