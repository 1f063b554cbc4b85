// The selection of the resource grids of one view or window: every
// registered delegate model marks the entries whose identifier is selected.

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

function getSelectedIds() {
    return view ? view.selectedIds : [];
}

function clearSelectedItemsList() {
    selectedItems = [];
}

function idOf(node) {
    return node ? node.absoluteStringIdentifier : "";
}

function setSelectedIds(ids) {
    if (view)
        view.selectedIds = ids;
}

// Unique: the item alone, or nothing when it was the only one selected.
function onItemClicked(node, unique) {
    if (!view)
        return;
    if (!view.multiSelection)
        unique = true;
    var id = idOf(node);
    var ids = getSelectedIds().slice();
    var wasSelected = ids.indexOf(id) >= 0;
    if (unique) {
        if (wasSelected && ids.length > 1)
            setSelectedIds([id]);
        else
            setSelectedIds(wasSelected ? [] : [id]);
    } else if (wasSelected) {
        ids.splice(ids.indexOf(id), 1);
        setSelectedIds(ids);
    } else {
        ids.push(id);
        setSelectedIds(ids);
    }
}

function onItemDoubleClicked(node) {
    if (view)
        view.itemDoubleClicked(node);
}

function allowNodeRename(resourceHandle) {
    return view && view.allowNodeRename ? view.allowNodeRename(resourceHandle) : false;
}

function requestNodeRename(resourceHandle, newStringIdentifier) {
    if (view)
        view.requestNodeRename(resourceHandle, newStringIdentifier);
}

// Marks every registered entry whose identifier is selected.
function updateSelectedGroup() {
    var wanted = getSelectedIds().slice();
    selectedItems = [];
    for (var m = 0; m < allModels.length; ++m) {
        var model = allModels[m];
        if (model.isRootNode !== undefined) {
            model.isSelected = wanted.indexOf(model.absoluteStringIdentifier) >= 0;
            continue;
        }
        if (model.selectedGroup.count > 0)
            model.selectedGroup.remove(0, model.selectedGroup.count);
    }
    for (var n = 0; n < allModels.length && wanted.length > 0; ++n) {
        var delegates = allModels[n];
        if (delegates.isRootNode !== undefined)
            continue;
        for (var i = 0; i < delegates.items.count && wanted.length > 0; ++i) {
            var entry = delegates.items.get(i);
            var id = entry.model.handlePtr ? entry.model.handlePtr.stringIdentifier : "";
            var found = wanted.indexOf(id);
            if (found >= 0) {
                entry.inSelected = true;
                selectedItems.push(entry);
                wanted.splice(found, 1);
            }
        }
    }
}
