.import Hueloom.Canvas 2.0 as HueloomCanvas
.import Hueloom.Model 2.0 as HueloomModel
.import "ItemsOperations.js" as ItemsOperations

// Runs in the canvas window's context: the viewer whose selection and undo
// stack these commands use is its "canvasViewer".
function currentViewer() {
    return typeof canvasViewer !== "undefined" ? canvasViewer : null;
}

function undoStack() {
    var viewer = currentViewer();
    return viewer ? viewer.undoStack : null;
}

function select(items) {
    var viewer = currentViewer();
    if (viewer && viewer.itemsManager)
        viewer.itemsManager.setSelection(items);
}

function editableItems(items) {
    var result = [];
    if (!items)
        return result;
    for (var i = 0; i < items.length; ++i) {
        var item = items[i];
        if (item && !item.isHidden && !item.isLocked)
            result.push(item);
    }
    return result;
}

function workingVariation(items) {
    var sheet = items[0].owningSheet;
    if (!sheet && items[0].objectType === "Hueloom::Canvas::SheetItem")
        sheet = items[0];
    return sheet ? sheet.workingVariation : null;
}

function worldBox(item) {
    var state = ItemsOperations.workingState(item);
    return state ? state.worldBoundingBox() : Qt.rect(0, 0, 0, 0);
}

// "y" keeps each centre's y and lines the items up in a column; "x" the
// other way round.
function alignItems(editable, axisName) {
    var box = HueloomModel.Operations.getBoundingBox(editable, workingVariation(editable));
    var cx = box.x + box.width / 2;
    var cy = box.y + box.height / 2;
    for (var i = 0; i < editable.length; ++i) {
        var own = worldBox(editable[i]);
        if (axisName === "y")
            ItemsOperations.moveWorld(editable[i], cx - (own.x + own.width / 2), 0);
        else
            ItemsOperations.moveWorld(editable[i], 0, cy - (own.y + own.height / 2));
    }
}

function align(items, axisName, operationName) {
    var editable = editableItems(items);
    if (editable.length === 0)
        return;
    ItemsOperations.inMacro(undoStack(), qsTr(operationName), function () {
        alignItems(editable, axisName);
    });
    select(editable);
}

// With fewer than two items there is no gap to share out: nothing moves.
function distributeItems(editable, axisName, dimensionName) {
    var box = HueloomModel.Operations.getBoundingBox(editable, workingVariation(editable));
    var entries = editable.map(function (item) {
        return { item: item, box: worldBox(item) };
    });
    entries.sort(function (a, b) {
        return a.box[axisName] - b.box[axisName];
    });
    var total = 0;
    for (var i = 0; i < entries.length; ++i)
        total += entries[i].box[dimensionName];
    var gap = (box[dimensionName] - total) / (entries.length - 1);
    var edge = box[axisName];
    for (var j = 0; j < entries.length; ++j) {
        var delta = edge - entries[j].box[axisName];
        if (axisName === "x")
            ItemsOperations.moveWorld(entries[j].item, delta, 0);
        else
            ItemsOperations.moveWorld(entries[j].item, 0, delta);
        edge += entries[j].box[dimensionName] + gap;
    }
}

function distribute(items, axisName, dimensionName, operationName) {
    var editable = editableItems(items);
    if (editable.length < 2)
        return;
    ItemsOperations.inMacro(undoStack(), qsTr(operationName), function () {
        distributeItems(editable, axisName, dimensionName);
    });
    select(editable);
}

function toRow(items) {
    var editable = editableItems(items);
    if (editable.length === 0)
        return;
    ItemsOperations.inMacro(undoStack(), qsTr("To Row"), function () {
        distribute(editable, "x", "width", "Distribute Horizontal");
        align(editable, "x", "Align Vertical");
    });
}

function toColumn(items) {
    var editable = editableItems(items);
    if (editable.length === 0)
        return;
    ItemsOperations.inMacro(undoStack(), qsTr("To Column"), function () {
        distribute(editable, "y", "height", "Distribute Vertical");
        align(editable, "y", "Align Horizontal");
    });
}

// Columns and rows of the contact-sheet layout for n items.
function contactSheetGrid(n) {
    var columns = Math.floor(Math.sqrt(n));
    var rows = Math.ceil(Math.sqrt(n));
    if (columns * rows < n)
        columns += 1;
    return { columns: columns, rows: rows };
}

function layOutInCell(item, cellX, cellY, cellWidth, cellHeight) {
    var state = ItemsOperations.workingState(item);
    if (!state)
        return;
    state.localTransform.rotation = 0;
    if (HueloomModel.Operations.isLeaf(item)) {
        var width = state.width;
        var height = state.height;
        if (width > 0 && height > 0) {
            if (width / height <= cellWidth / cellHeight) {
                width = width * cellHeight / height;
                height = cellHeight;
            } else {
                height = height * cellWidth / width;
                width = cellWidth;
            }
            state.size = Qt.size(width, height);
        }
        state.worldTransform.setPivotPreserveWorldPosition(width / 2, height / 2);
    } else {
        var local = state.localBoundingBox();
        if (local.width > 0 && local.height > 0) {
            var s = Math.min(cellWidth / local.width, cellHeight / local.height);
            state.worldTransform.scale = Qt.vector2d(s, s);
        }
    }
    // Centred through the world box, which also holds for groups.
    var box = state.worldBoundingBox();
    ItemsOperations.moveWorld(item, cellX + (cellWidth - box.width) / 2 - box.x,
                              cellY + (cellHeight - box.height) / 2 - box.y);
}

function toContactSheet(items) {
    var viewer = currentViewer();
    if (!viewer || !viewer.currentSheet)
        return;
    if (!items || items.length === 0) {
        ItemsOperations.selectAllOnCurrentSheet(viewer);
        items = viewer.itemsManager ? viewer.itemsManager.selectedItems : [];
    }
    var editable = editableItems(items);
    if (editable.length === 0)
        return;
    var sheet = viewer.currentSheet;
    var grid = contactSheetGrid(editable.length);
    var cellWidth = sheet.width / grid.columns;
    var cellHeight = sheet.height / grid.rows;
    ItemsOperations.inMacro(undoStack(), qsTr("To Contact Sheet"), function () {
        var index = 0;
        for (var column = 0; column < grid.columns && index < editable.length; ++column) {
            for (var row = 0; row < grid.rows && index < editable.length; ++row, ++index)
                layOutInCell(editable[index], cellWidth * column, cellHeight * row, cellWidth, cellHeight);
        }
    });
    select(editable);
}
