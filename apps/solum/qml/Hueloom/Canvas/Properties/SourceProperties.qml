import QtQuick 2.5
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Controls.Brookhold 2.0
import Hueloom.Model 2.0
import Hueloom.Scripts 2.0
import Hueloom.Canvas 2.0
import Hueloom.Canvas.Scripts 2.0

// Variants tab: the item's variants as a grid; the selected cell is the
// variant of the state in the working variation.
ColumnLayout {
    id: tab
    property var itemState: null
    property var item: null
    property var controller: null
    property var canvasViewer: null
    property bool updating: false

    readonly property string itemType: item && item.objectType !== undefined ? item.objectType : ""
    readonly property bool isText: itemType === "Hueloom::Canvas::TextItem"
    readonly property bool isTable: itemType === "Hueloom::Canvas::TableItem"
    readonly property bool canReference: isText || isTable
    property var rootHandle: null
    property var filter: null
    property string selectedId: ""
    readonly property var windowController: WindowController

    spacing: Style.propertyRowSpacing
    enabled: !!item && !item.isLocked

    function detachFromItem() {
        itemState = null;
        item = null;
        refresh();
    }
    onItemStateChanged: {
        updating = true;
        item = itemState ? itemState.owningObject : null;
        refresh();
        updating = false;
    }
    function canWrite() { return !!item && !!itemState && !updating }
    function undoStack() { return controller && controller.undoStack ? controller.undoStack : null }
    function inMacro(name, body) {
        var stack = undoStack();
        if (stack)
            stack.beginMacro(qsTr(name));
        body();
        if (stack)
            stack.endMacro();
    }
    function handleId(handle) {
        var pointer = ResourceUtils.handlePtr(handle);
        return pointer ? pointer.stringIdentifier : "";
    }
    function refresh() {
        var wasUpdating = updating;
        updating = true;
        if (item && item.brookhold !== undefined) {
            rootHandle = BrookholdHelper.getResourceHandlePtr(item.brookhold);
            var copy = BrookholdHelper.getResourceFilterPtr(item.filter);
            copy.showBrokenLinks = true;
            filter = copy;
        } else {
            rootHandle = null;
            filter = null;
        }
        refreshSelection();
        dynamicSwitch.checked = canReference && item.isReferencingItem;
        updating = wasUpdating;
    }
    function refreshSelection() {
        var wasUpdating = updating;
        updating = true;
        selectedId = itemState && itemState.variant !== undefined ? handleId(itemState.variant) : "";
        grid.selectedIds = selectedId !== "" ? [selectedId] : [];
        updating = wasUpdating;
    }
    Connections {
        target: tab.item
        ignoreUnknownSignals: true
        function onBrookholdChanged() { tab.refresh() }
        function onReferencedItemChanged() { tab.refresh() }
    }
    Connections {
        target: tab.itemState
        ignoreUnknownSignals: true
        function onVariantChanged() { tab.refreshSelection() }
    }
    // One grid manager serves every grid: it follows the grid shown.
    onVisibleChanged: if (visible) grid.gridManager.setView(grid)

    function selectionChosen(ids) {
        if (updating || !canWrite())
            return;
        if (ids.length === 0) {
            // Nothing selected is not a choice: the variant stays.
            refreshSelection();
            return;
        }
        var id = ids[0];
        if (id === selectedId)
            return;
        inMacro("Select Variant", function () {
            tab.itemState.source.variant = BrookholdHelper.createResourceHandle(id);
        });
    }
    function addVariants() {
        if (!canWrite() || !windowController)
            return;
        var project = controller ? controller.project : null;
        var handles = windowController.getResourcesFromRepository(
            qsTr("Select Brookhold..."), item.filter, ResourceUtils.projectFolderOrEmpty(project), true);
        if (!handles || handles.length === 0)
            return;
        inMacro("Add Variants", function () {
            ResourceUtils.addSourcesToItem(handles, tab.item, tab.itemState.source);
        });
    }
    function setDynamic(on) {
        if (!canWrite() || !canReference || item.isReferencingItem === on)
            return;
        inMacro("Tracked Object Change", function () {
            var root = Operations.findRoot(tab.item);
            tab.item.referencedItemPtr = on && root
                ? CanvasHelper.createBaseItemReference(tab.item.owningDocument, root.identifier,
                                                       tab.isText ? "name" : "state.table")
                : null;
        });
    }
    readonly property bool variantIsTable: isText && !!itemState && !!itemState.assetPtr
                                           && itemState.assetPtr.columnNames !== undefined

    PropertyLabel {
        visible: HueloomHelper.isDebugBuild
        text: tab.item && tab.item.embeddedSource !== undefined ? tab.handleId(tab.item.embeddedSource) || qsTr("(unset)")
                                                                 : qsTr("(unset)")
    }
    RowLayout {
        ObButton {
            objectName: "addVariantsButton"
            text: qsTr("Add Variants...")
            tooltip: qsTr("Add variants for selected item")
            onClicked: tab.addVariants()
        }
        ObButton {
            objectName: "addTextVariantButton"
            visible: tab.isText && tab.item.isBrookholdEditable
            text: "+"
            tooltip: qsTr("Add new text variant")
            onClicked: if (tab.canWrite()) ItemsOperations.addSampleVariant(tab.itemState, tab.controller)
        }
    }
    RowLayout {
        visible: tab.canReference
        PropertyLabel { text: qsTr("Dynamic mode") }
        SwitchStyled {
            id: dynamicSwitch
            objectName: "variantsDynamicSwitch"
            onClicked: tab.setDynamic(checked)
        }
    }
    GridLayout {
        visible: tab.variantIsTable
        columns: 2
        PropertyLabel { text: qsTr("Table Row") }
        SlideFloatControl {
            id: rowSlide
            objectName: "tableRowSlide"
            minimum: 0
            maximum: 20000
            speedMultiplier: 0.01
            undoString: "Change Row"
            onSlideValueChanged: if (tab.canWrite() && tab.item.tableRow !== value) tab.item.tableRow = value
        }
        PropertyLabel { text: qsTr("Column") }
        SlideFloatControl {
            id: columnSlide
            objectName: "tableColumnSlide"
            minimum: 0
            maximum: 20000
            speedMultiplier: 0.01
            undoString: "Change Column"
            onSlideValueChanged: if (tab.canWrite() && tab.item.tableColumn !== value) tab.item.tableColumn = value
        }
    }
    Binding { target: rowSlide; property: "value"; value: tab.isText ? tab.item.tableRow : 0 }
    Binding { target: columnSlide; property: "value"; value: tab.isText ? tab.item.tableColumn : 0 }

    ResourceGridView {
        id: grid
        objectName: "variantsGrid"
        // An item's own source folder has no name: its group is its variants.
        unnamedRootTitle: qsTr("Variants")
        Layout.fillWidth: true
        Layout.fillHeight: true
        rootHandlePtr: tab.rootHandle
        resourceFilter: tab.filter
        showTargetNames: true
        dragEnabled: false
        itemsRemovable: !!tab.item && !!tab.item.isBrookholdEditable
        cellWidth: Math.floor((width - scrollbarWidth) / 3)
        cellHeight: cellWidth
        onSelectedIdsChanged: tab.selectionChosen(selectedIds)
        onRemoveRequest: {
            if (tab.canWrite())
                ItemsOperations.removeVariant(tab.controller, tab.itemState.source, handlePtr);
        }
        onRelink: {
            if (tab.windowController && tab.controller)
                ResourceUtils.relinkFinalResource(tab.windowController, resourceHandlePtr.resource, tab.item.filter,
                                                  tab.controller.projectDirectoryHandle);
        }
    }
}
