import QtQuick 2.5
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Controls 2.0

// Sheet tab: size, transparency and the link to a referenced sheet.
GridLayout {
    id: tab
    property var itemState: null
    property var item: null
    property var controller: null
    property var canvasViewer: null
    property bool updating: false
    property var referableSheets: []

    readonly property var undoStack: canvasViewer ? canvasViewer.undoStack : null
    readonly property bool isDynamic: dynamicSwitch.checked

    columns: 2
    columnSpacing: Style.genericMarginsAndSpacing
    rowSpacing: Style.propertyRowSpacing
    enabled: !!item && !item.isLocked

    function detachFromItem() {
        itemState = null;
        item = null;
        referableSheets = [];
        updateLink();
    }
    onItemStateChanged: {
        updating = true;
        item = itemState ? itemState.owningObject : null;
        rebuildSheets();
        updateLink();
        updating = false;
    }
    function canWrite() { return !!item && !!itemState && !updating && !!undoStack }

    function rebuildSheets() {
        var result = [];
        var document = item ? item.owningDocument : null;
        var sheets = document ? document.children : [];
        for (var i = 0; i < sheets.length; ++i) {
            if (sheets[i] !== item && item.canReferenceSheet(sheets[i]))
                result.push(sheets[i]);
        }
        referableSheets = result;
        updateLink();
    }
    // The switch has no binding: only these handlers set it from the model.
    function updateLink() {
        var wasUpdating = updating;
        updating = true;
        var linked = item ? item.linkedSheet : null;
        dynamicSwitch.checked = !!linked;
        var referenced = linked ? linked.referencedSheet : null;
        var index = -1;
        for (var i = 0; referenced && i < referableSheets.length; ++i) {
            if (referableSheets[i] === referenced) {
                index = i;
                break;
            }
        }
        sheetCombo.currentIndex = index;
        updating = wasUpdating;
    }
    function setDynamic(on) {
        if (!canWrite())
            return;
        undoStack.beginMacro(qsTr("Set Referenced Sheet"));
        if (on) {
            item.prepareLinkedSheet();
            item.linkedSheet.referencedSheetId = 0;
        } else {
            item.destroyLinkedSheet();
        }
        undoStack.endMacro();
    }
    function referenceSheetNamed(name) {
        if (!canWrite())
            return;
        for (var i = 0; i < referableSheets.length; ++i) {
            if (referableSheets[i].name === name) {
                undoStack.beginMacro(qsTr("Set Referenced Sheet"));
                item.prepareLinkedSheet();
                item.linkedSheet.referencedSheet = referableSheets[i];
                undoStack.endMacro();
                return;
            }
        }
    }

    Connections {
        target: tab.item ? tab.item.owningDocument : null
        function onSheetsChanged() { tab.rebuildSheets() }
    }
    Connections {
        target: tab.item
        ignoreUnknownSignals: true
        function onLinkedSheetChanged() { tab.updateLink() }
    }
    Connections {
        target: tab.item && tab.item.linkedSheet ? tab.item.linkedSheet : null
        function onReferencedSheetChanged() { tab.updateLink() }
    }

    PropertyLabel { text: qsTr("Size") }
    Slider2d {
        objectName: "sheetSizeSlider"
        Layout.fillWidth: true
        xLabel: qsTr("W")
        yLabel: qsTr("H")
        minimum: 1
        maximum: 12000
        speedMultiplier: 0.1
        dimensionString: "px"
        xValue: tab.itemState ? tab.itemState.width : 0
        yValue: tab.itemState ? tab.itemState.height : 0
        onXValueAccepted: if (tab.canWrite() && tab.itemState.width !== x) tab.itemState.width = x
        onYValueAccepted: if (tab.canWrite() && tab.itemState.height !== y) tab.itemState.height = y
    }

    PropertyLabel { text: qsTr("Transparent") }
    SwitchStyled {
        id: transparentSwitch
        objectName: "transparentSwitch"
        onClicked: if (tab.canWrite()) tab.item.transparent = checked
    }
    Binding { target: transparentSwitch; property: "checked"; value: !!tab.item && tab.item.transparent }

    PropertyLabel { text: qsTr("Dynamic") }
    SwitchStyled {
        id: dynamicSwitch
        objectName: "dynamicSwitch"
        onCheckedChanged: if (!tab.updating) tab.setDynamic(checked)
    }

    PropertyLabel { text: qsTr("Ref. sheet") }
    ComboBoxStyled {
        id: sheetCombo
        objectName: "referencedSheetCombo"
        Layout.fillWidth: true
        enabled: tab.isDynamic
        model: tab.referableSheets.map(function (s) { return s.name; })
        onActivated: tab.referenceSheetNamed(tab.referableSheets[index].name)
        onModelChanged: tab.updateLink()
    }

    Item { Layout.columnSpan: 2; Layout.fillHeight: true }
}
