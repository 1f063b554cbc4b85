// The selection of a resource tree: handles instead of identifiers.

var view = null;
var allModels = [];
var selectedItems = [];

function setView(v) {
    view = v;
}

function getManager() {
    return this;
}

function getView() {
    return view;
}

function addModel(model) {
    if (allModels.indexOf(model) < 0)
        allModels.push(model);
}

function removeModel(model) {
    var index = allModels.indexOf(model);
    if (index >= 0)
        allModels.splice(index, 1);
}

function idOf(handle) {
    return handle ? handle.stringIdentifier : "";
}

function indexOfHandle(list, handle) {
    for (var i = 0; i < list.length; ++i) {
        if (idOf(list[i]) === idOf(handle))
            return i;
    }
    return -1;
}

function getSelectedIds() {
    var ids = [];
    var handles = view ? view.selectedHandles : [];
    for (var i = 0; i < handles.length; ++i)
        ids.push(idOf(handles[i]));
    return ids;
}

function clearSelectedItemsList() {
    selectedItems = [];
}

function isTypeColumnVisible() {
    return view ? view.isTypeColumnVisible : true;
}

function isRootNodeVisible() {
    return view ? view.isRootNodeVisible : true;
}

function showThumbnails() {
    return view ? view.showThumbnails : false;
}

function onItemClicked(node, unique) {
    if (!view)
        return;
    if (!view.multiSelection)
        unique = true;
    var handle = node.nodeHandlePtr;
    var handles = view.selectedHandles.slice();
    var at = indexOfHandle(handles, handle);
    if (unique) {
        if (at >= 0 && handles.length > 1)
            view.selectedHandles = [handle];
        else
            view.selectedHandles = at >= 0 ? [] : [handle];
    } else if (at >= 0) {
        handles.splice(at, 1);
        view.selectedHandles = handles;
    } else {
        handles.push(handle);
        view.selectedHandles = handles;
    }
}

// An embedded repository is loaded so that it can be browsed, then the
// window opens the resource's editor.
function onItemDoubleClicked(node) {
    if (!view || !node)
        return;
    var handle = node.nodeHandlePtr;
    if (view.resourceFilter && view.resourceFilter.showEmbedded && node.targetTypeInt === view.repositoryType && handle)
        handle.finalAsset;
    if (WindowController)
        WindowController.openResourceEditor(node.nodeHandle, false);
}

function allowNodeRename(resourceHandle) {
    return true;
}

function requestNodeRename(resourceHandle, newStringIdentifier) {
    if (view)
        view.requestNodeRename(resourceHandle, newStringIdentifier);
}

function updateSelectedGroup() {
}
