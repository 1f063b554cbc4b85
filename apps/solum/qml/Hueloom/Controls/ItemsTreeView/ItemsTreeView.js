// QItemSelectionModel's flags.
var kClear = 0x0001;
var kSelect = 0x0002;
var kClearAndSelect = 0x0003;
var kToggle = 0x0008;

// Selection of the items tree: canvas items and 3D parts never mix, and
// parts of different 3D items never mix.

function sourceIndex(view, index) {
    return view.model && view.model.mapToSource ? view.model.mapToSource(index) : index;
}

function proxyIndex(view, index) {
    return view.model && view.model.mapFromSource ? view.model.mapFromSource(index) : index;
}

function sourceModel(view) {
    return view.model && view.model.sourceModel ? view.model.sourceModel : view.model;
}

function valueAt(view, index) {
    return view.model ? view.model.data(index, view.valueRole) : null;
}

function isPart(value) {
    return value && (value.objectType === "Hueloom::Solum::Part" || value.objectType === "Hueloom::Solum::PartGroup");
}

function entryFor(view, index) {
    var value = valueAt(view, index);
    var item = view.getItemFromValue(value, index);
    return { "item": item, "subItem": value !== item ? value : null };
}

// selectedValues or the model changed: select what the entries name.
function applySelectedValues(view) {
    if (!view.model || !view.selection.model)
        return;
    view.feedingBack = true;
    view.selection.clear();
    var source = sourceModel(view);
    for (var i = 0; source && i < view.selectedValues.length; ++i) {
        var entry = view.selectedValues[i];
        if (!entry || !entry.item)
            continue;
        var index = source.modelIndexForItem ? source.modelIndexForItem(entry.item, entry.subItem || null)
                                             : source.modelIndexForObject(entry.item);
        view.selection.select(proxyIndex(view, index), kToggle);
    }
    // The last clicked row only anchors a range while something is selected.
    if (view.lastClicked && !view.selection.hasSelection)
        view.lastClicked = null;
    view.feedingBack = false;
}

function selectionChanged(view) {
    if (view.feedingBack)
        return;
    var list = [];
    var indexes = view.selection.selectedIndexes;
    for (var i = 0; i < indexes.length; ++i)
        list.push(entryFor(view, indexes[i]));
    if (!sameEntries(list, view.selectedValues))
        view.selectedValues = list;
}

function sameEntries(a, b) {
    if (a.length !== b.length)
        return false;
    for (var i = 0; i < a.length; ++i) {
        if (a[i].item !== b[i].item || a[i].subItem !== b[i].subItem)
            return false;
    }
    return true;
}

function isPartEntry(entry) {
    return entry.subItem !== null && isPart(entry.subItem);
}

// Whether two entries may be selected together: both items, or both parts
// of one 3D item.
function compatible(a, b) {
    if (isPartEntry(a) !== isPartEntry(b))
        return false;
    return !isPartEntry(a) || a.item === b.item;
}

function mixes(view, index) {
    var clicked = entryFor(view, index);
    for (var i = 0; i < view.selectedValues.length; ++i) {
        if (!compatible(view.selectedValues[i], clicked))
            return true;
    }
    return false;
}

function onItemClicked(view, index, mouse) {
    // A row on its way out after a move has no valid index any more.
    if (!index || index.valid !== true)
        return;
    var selected = view.selection.isSelected(index);
    if (mouse.button === Qt.RightButton && selected) {
        view.lastClicked = index;
        view.openContextMenu();
        return;
    }
    var unique = !(mouse.modifiers & (Qt.ControlModifier | Qt.ShiftModifier));
    if (!unique && mixes(view, index))
        unique = true;
    if (!unique && (mouse.modifiers & Qt.ShiftModifier) && view.lastClicked) {
        var range = view.adaptor.selectionForRowRange(view.lastClicked, index);
        var clicked = entryFor(view, index);
        var keep = [];
        var indices = QtHelper.selectionIndices(range);
        for (var i = 0; i < indices.length; ++i) {
            if (compatible(entryFor(view, indices[i]), clicked))
                keep.push(indices[i]);
        }
        view.selection.select(QtHelper.selectionCreate(keep), kSelect);
    } else if (unique) {
        view.selection.select(index, kClearAndSelect);
    } else {
        view.selection.select(index, kToggle);
    }
    view.lastClicked = index;
    if (mouse.button === Qt.RightButton)
        view.openContextMenu();
}
