import QtQuick 2.5
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Model 2.0
import Hueloom.Canvas 2.0
import Hueloom.Canvas.Scripts 2.0

// Dynamic tab: a text or table item showing a property of another item.
GridLayout {
    id: tab
    property var itemState: null
    property var item: null
    property var controller: null
    property var canvasViewer: null
    property var overlay: null
    property bool updating: false

    readonly property bool isText: !!item && item.objectType === "Hueloom::Canvas::TextItem"
    readonly property bool isTable: !!item && item.objectType === "Hueloom::Canvas::TableItem"
    readonly property bool isReferencing: isText || isTable
    property var reference: null
    property var properties: []
    property var owner: null
    property bool repairing: false

    columns: 2
    columnSpacing: Style.genericMarginsAndSpacing
    rowSpacing: Style.propertyRowSpacing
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
    function undoStack() { return controller && controller.undoStack ? controller.undoStack : null }
    function canWrite() { return isReferencing && !!itemState && !updating }
    function inMacro(name, body) {
        var stack = undoStack();
        if (stack)
            stack.beginMacro(qsTr(name));
        body();
        if (stack)
            stack.endMacro();
    }
    function rootSheetReference() {
        var root = Operations.findRoot(item);
        return root ? CanvasHelper.createBaseItemReference(item.owningDocument, root.identifier,
                                                           isText ? "name" : "state.table") : null;
    }
    function setDynamic(on) {
        if (!canWrite() || item.isReferencingItem === on)
            return;
        inMacro("Tracked Object Change", function () {
            item.referencedItemPtr = on ? tab.rootSheetReference() : null;
        });
    }
    function setTrackedProperty(value) {
        if (!canWrite() || !reference || reference.trackedProperty === value)
            return;
        inMacro("Tracked Property Change", function () { tab.reference.trackedProperty = value; });
    }

    // Which items a pick may choose.
    function accepts(candidate, part) {
        if (!candidate)
            return false;
        if (isTable)
            return candidate.objectType === "Hueloom::Canvas::SlxItem" && !!canvasViewer
                   && candidate.owningSheet === canvasViewer.currentSheet;
        return !(candidate.objectType === "Hueloom::Canvas::TextItem" && candidate.isReferencingItem);
    }
    function track(picked, part) {
        if (!canWrite())
            return;
        if (isTable) {
            ItemsOperations.trackObject(item, picked, null, "state.table");
            item.cellTitleColumn = qsTr("Part Name");
        } else {
            ItemsOperations.trackObject(item, picked, part);
        }
    }

    function findOwner() {
        if (!reference)
            return null;
        if (reference.trackedItemPartId !== undefined)
            return Operations.findItemWithId(reference.trackedItemDocument, reference.trackedItemId);
        var tracked = reference.trackedObjectPtr;
        if (!tracked || tracked.objectType === "Hueloom::Canvas::SheetItem")
            return null;
        var parent = tracked.parent;
        return parent && parent.objectType !== undefined && accepts(parent, null) ? parent : null;
    }
    function refresh() {
        var wasUpdating = updating;
        updating = true;
        reference = isReferencing ? item.referencedItemPtr : null;
        if (reference && !reference.trackedObjectPtr && reference.trackedObjectFullName === "" && !repairing) {
            // A reference that lost its target: back to the root sheet's name,
            // or none for tables; not a step of its own.
            repairing = true;
            var stack = undoStack();
            var blocked = stack ? stack.blockTracking(true) : false;
            item.referencedItemPtr = isText ? rootSheetReference() : null;
            if (stack)
                stack.blockTracking(blocked);
            repairing = false;
            reference = item.referencedItemPtr;
        }
        properties = reference && isText ? CanvasHelper.getTrackablePropertyList(reference.trackedObjectPtr) : [];
        var index = -1;
        for (var i = 0; reference && i < properties.length; ++i) {
            if (properties[i].value === reference.trackedProperty)
                index = i;
        }
        propertyCombo.currentIndex = index;
        dynamicSwitch.checked = !!reference;
        owner = findOwner();
        updating = wasUpdating;
    }
    Connections {
        target: tab.isReferencing ? tab.item : null
        ignoreUnknownSignals: true
        function onReferencedItemChanged() { tab.refresh() }
    }
    Connections {
        target: tab.reference
        ignoreUnknownSignals: true
        function onTrackedObjectChanged() { tab.refresh() }
        function onTrackedPropertyChanged() { tab.refresh() }
        function onTrackedItemChanged() { tab.refresh() }
    }

    PropertyLabel { text: qsTr("Dynamic mode") }
    SwitchStyled {
        id: dynamicSwitch
        objectName: "dynamicSwitch"
        onClicked: tab.setDynamic(checked)
    }

    PropertyLabel { text: qsTr("Referenced Item") }
    PropertyLabel {
        id: referencedLabel
        objectName: "referencedObjectLabel"
        Layout.fillWidth: true
        elide: Text.ElideMiddle
        text: tab.reference ? tab.reference.trackedObjectFullName : qsTr("[none]")
        MouseAreaWithTooltip {
            anchors.fill: parent
            tooltip: referencedLabel.text
        }
    }

    PropertyLabel { text: qsTr("Referenced Property"); visible: tab.isText }
    ComboBoxStyled {
        id: propertyCombo
        objectName: "referencedPropertyCombo"
        visible: tab.isText
        Layout.fillWidth: true
        model: tab.properties.map(function (entry) { return entry.text; })
        onActivated: if (index >= 0 && index < tab.properties.length) tab.setTrackedProperty(tab.properties[index].value)
    }

    PropertyLabel { text: qsTr("Numbers Precision"); visible: tab.isText }
    SlideFloatControl {
        id: precisionSlide
        objectName: "precisionSlide"
        visible: tab.isText
        minimum: 0
        maximum: 10
        undoString: "Change Precision"
        onSlideValueChanged: if (tab.canWrite() && tab.item.numbersPrecision !== value) tab.item.numbersPrecision = value
    }
    Binding { target: precisionSlide; property: "value"; value: tab.isText ? tab.item.numbersPrecision : 0 }

    PropertyLabel { text: qsTr("Hide File Extension"); visible: tab.isText }
    SwitchStyled {
        id: extensionSwitch
        objectName: "hideExtensionSwitch"
        visible: tab.isText
        onClicked: if (tab.canWrite()) tab.item.hideFileExtension = checked
    }
    Binding { target: extensionSwitch; property: "checked"; value: tab.isText && tab.item.hideFileExtension }

    Item { width: 1; height: 1 }
    RowLayout {
        ObButton {
            id: pickButton
            objectName: "pickButton"
            text: qsTr("Drag to pick")
            enabled: !!tab.reference
            PickItem {
                objectName: "picker"
                enabled: pickButton.enabled
                canvasViewer: tab.canvasViewer
                overlay: tab.overlay
                accepts: tab.accepts
                onPicked: tab.track(item, part)
            }
        }
        ObButton {
            objectName: "pickOwnerButton"
            visible: !!tab.owner
            text: qsTr("Pick %1").arg(tab.owner ? tab.owner.name : "")
            onClicked: if (tab.canWrite() && tab.owner) ItemsOperations.trackObject(tab.item, tab.owner, null)
        }
    }

    Item { Layout.columnSpan: 2; Layout.fillHeight: true }
}
