.pragma library

// One entry of the canvas selection: an item and, for 3D and multi-part
// items, the part or part group picked inside it.
function ItemSelection(item, subItem) {
    this.item = item ? item : null;
    this.subItem = (subItem && subItem !== item) ? subItem : null;
}

ItemSelection.prototype.equals = function (other) {
    return !!other && other.item === this.item && other.subItem === this.subItem;
};

function isLocked(object) {
    return !!object && object.isLocked === true;
}

function filterOutLockedItems(candidate, pickedSubItem, depth) {
    if (isLocked(candidate) || isLocked(pickedSubItem))
        return null;
    return candidate;
}

function filterOutLockedAndNestedItems(candidate, pickedSubItem, depth) {
    if (depth > 0)
        return null;
    return filterOutLockedItems(candidate, pickedSubItem, depth);
}
