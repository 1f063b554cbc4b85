import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Canvas 2.0

// Table tab: layout, grid, font, wrapping, borders and the shown columns.
GridLayout {
    id: tab
    property var itemState: null
    property var item: null
    property var controller: null
    property var canvasViewer: null
    property bool updating: false

    readonly property bool isTable: !!item && item.objectType === "Hueloom::Canvas::TableItem"
    readonly property int tableMode: isTable ? item.tableMode : 0
    readonly property bool gridLayout: tableMode === 2
    readonly property int kFontColor: 1
    readonly property int kBorderColor: 2
    property var tableColumns: []
    property var columnRows: []
    property var titleChoices: [""]

    columns: 2
    columnSpacing: Style.genericMarginsAndSpacing
    rowSpacing: Style.propertyRowSpacing
    enabled: !!item && !item.isLocked

    function detachFromItem() {
        itemState = null;
        item = null;
        fillAll();
    }
    onItemStateChanged: {
        updating = true;
        item = itemState ? itemState.owningObject : null;
        fillAll();
        updating = false;
    }
    function canWrite() { return isTable && !!itemState && !updating }
    function undoStack() { return controller && controller.undoStack ? controller.undoStack : null }
    function inMacro(name, body) {
        var stack = undoStack();
        if (stack)
            stack.beginMacro(qsTr(name));
        body();
        if (stack)
            stack.endMacro();
    }
    function contains(list, name) { return list.indexOf(name) >= 0 }
    function fillAll() {
        var wasUpdating = updating;
        updating = true;
        fontFields.fill();
        wrapCombo.currentIndex = isTable ? item.wordWrap : 0;
        fillColumns();
        updating = wasUpdating;
    }
    // A table asset trims the visible columns to those it has; the list shows
    // its columns, then visible ones it lacks.
    function fillColumns() {
        var wasUpdating = updating;
        updating = true;
        var asset = isTable && itemState ? itemState.assetPtr : null;
        var isTableAsset = !!asset && asset.objectType !== "Hueloom::Link" && asset.columnNames !== undefined;
        var visible = isTable ? item.visibleColumns.slice() : [];
        var rows = [];
        if (isTableAsset) {
            var names = asset.columnNames.slice();
            var kept = visible.filter(function (name) { return contains(names, name); });
            if (kept.length !== visible.length) {
                item.visibleColumns = kept;
                visible = kept;
            }
            rows = names.slice();
            for (var i = 0; i < visible.length; ++i) {
                if (!contains(rows, visible[i]))
                    rows.push(visible[i]);
            }
            tableColumns = names;
        } else {
            rows = visible;
            tableColumns = [];
        }
        columnRows = rows;
        var choices = [""];
        var candidates = tableColumns.concat(isTable && item.cellTitleColumn ? [item.cellTitleColumn] : []);
        for (var j = 0; j < candidates.length; ++j) {
            if (!contains(choices, candidates[j]))
                choices.push(candidates[j]);
        }
        titleChoices = choices;
        titleCombo.currentIndex = isTable ? Math.max(0, choices.indexOf(item.cellTitleColumn)) : 0;
        updating = wasUpdating;
    }
    Connections {
        target: tab.itemState
        ignoreUnknownSignals: true
        function onAssetChanged() { tab.fillColumns() }
    }
    Connections {
        target: tab.isTable ? tab.item : null
        ignoreUnknownSignals: true
        function onWordWrapChanged() { tab.fillAll() }
        function onCellTitleColumnChanged() { tab.fillColumns() }
        function onVisibleColumnsChanged() { tab.fillColumns() }
    }

    function setSwatch(point, color) {
        if (!canWrite())
            return;
        CanvasHelper.setWorkingColor(item, point, color);
    }
    function setLineLimit(value) {
        if (!canWrite() || item.maxWrapLines === value)
            return;
        inMacro("Set wrap line limit", function () {
            tab.item.maxWrapLines = value;
            if (value !== 1 && tab.item.wordWrap === 0)
                tab.item.wordWrap = 2;
        });
    }
    function setWrap(mode) {
        if (!canWrite() || item.wordWrap === mode)
            return;
        inMacro("Set wrap mode", function () {
            tab.item.wordWrap = mode;
            if (mode === 0)
                tab.item.maxWrapLines = 1;
        });
    }
    // An empty list shows every column of the table.
    function shownColumns() {
        if (!isTable)
            return [];
        var visible = item.visibleColumns;
        return visible.length === 0 ? tableColumns.slice() : visible.slice();
    }
    function isColumnShown(name) { return contains(shownColumns(), name) }
    // Always a new list, never the bound one changed in place. Hiding the
    // last shown column is refused: an empty list would show them all.
    function setColumnShown(name, shown) {
        if (!canWrite())
            return;
        var visible = shownColumns();
        var at = visible.indexOf(name);
        if (shown && at < 0)
            visible.push(name);
        else if (!shown && at >= 0 && visible.length > 1)
            visible.splice(at, 1);
        else {
            fillColumns();
            return;
        }
        item.visibleColumns = visible;
    }

    PropertyLabel { text: qsTr("Layout") }
    ComboBoxStyled {
        id: layoutCombo
        objectName: "tableLayoutCombo"
        model: [qsTr("Table"), qsTr("Table (flipped)"), qsTr("Grid")]
        onActivated: if (tab.canWrite() && tab.item.tableMode !== index) tab.item.tableMode = index
    }
    Binding { target: layoutCombo; property: "currentIndex"; value: tab.tableMode }

    PropertyLabel { text: qsTr("Grid Size") }
    Slider2d {
        objectName: "tableGridSizeSlider"
        Layout.fillWidth: true
        xLabel: qsTr("Rows")
        yLabel: qsTr("Cols")
        minimum: 0
        maximum: 100
        speedMultiplier: 1
        xEnabled: tab.tableMode !== 1
        yEnabled: tab.tableMode !== 0
        xValue: tab.isTable ? tab.item.numRows : 0
        yValue: tab.isTable ? tab.item.numColumns : 0
        onXValueAccepted: if (tab.canWrite() && tab.item.numRows !== x) tab.item.numRows = x
        onYValueAccepted: if (tab.canWrite() && tab.item.numColumns !== y) tab.item.numColumns = y
    }

    FontFields {
        id: fontFields
        tab: tab
        item: tab.isTable ? tab.item : null
        familyObjectName: "tableFontCombo"
        sizeObjectName: "tableFontSizeSlide"
    }

    PropertyLabel { text: qsTr("Font Color") }
    ColorSelector {
        id: fontColorSelector
        objectName: "tableFontColorSelector"
        onColorAccepted: tab.setSwatch(tab.kFontColor, color)
    }
    Binding {
        target: fontColorSelector
        property: "color"
        value: tab.isTable && tab.itemState ? tab.itemState.effectiveFontColor : "black"
    }

    PropertyLabel { text: qsTr("Line Limit") }
    SlideFloatControl {
        id: lineLimitSlide
        objectName: "lineLimitSlide"
        minimum: 0
        maximum: 1000
        speedMultiplier: 0.05
        undoString: "Change Wrap Line Limit"
        onSlideValueChanged: tab.setLineLimit(value)
    }
    Binding { target: lineLimitSlide; property: "value"; value: tab.isTable ? tab.item.maxWrapLines : 0 }

    PropertyLabel { text: qsTr("Wrap") }
    ComboBoxStyled {
        id: wrapCombo
        objectName: "tableWrapCombo"
        model: [qsTr("Off"), qsTr("Character"), qsTr("Word")]
        onActivated: tab.setWrap(index)
    }

    PropertyLabel { text: qsTr("Ellipsis") }
    SwitchStyled {
        id: elideSwitch
        objectName: "elideSwitch"
        onClicked: if (tab.canWrite()) tab.item.elideEnabled = checked
    }
    Binding { target: elideSwitch; property: "checked"; value: tab.isTable && tab.item.elideEnabled }

    PropertyLabel { text: qsTr("Border Width") }
    SlideFloatControl {
        id: borderWidthSlide
        objectName: "tableBorderWidthSlide"
        minimum: 0
        maximum: 100
        decimals: 1
        speedMultiplier: 0.25
        dimensionString: "px"
        undoString: "Change Border Width"
        onSlideValueChanged: if (tab.canWrite() && tab.item.borderWidth !== value) tab.item.borderWidth = value
    }
    Binding { target: borderWidthSlide; property: "value"; value: tab.isTable ? tab.item.borderWidth : 0 }

    PropertyLabel { text: qsTr("Border Color") }
    ColorSelector {
        id: borderColorSelector
        objectName: "tableBorderColorSelector"
        onColorAccepted: tab.setSwatch(tab.kBorderColor, color)
    }
    Binding {
        target: borderColorSelector
        property: "color"
        value: tab.isTable && tab.itemState ? tab.itemState.effectiveBorderColor : "black"
    }

    PropertyLabel { text: qsTr("Title column") }
    ComboBoxStyled {
        id: titleCombo
        objectName: "titleColumnCombo"
        Layout.fillWidth: true
        enabled: tab.gridLayout
        model: tab.titleChoices
        onActivated: {
            var name = tab.titleChoices[index];
            if (tab.canWrite() && tab.item.cellTitleColumn !== name)
                tab.item.cellTitleColumn = name;
        }
    }

    PropertyLabel { text: qsTr("Columns"); Layout.alignment: Qt.AlignTop }
    Column {
        objectName: "columnList"
        Repeater {
            model: tab.columnRows
            Row {
                spacing: Style.smallerMarginsAndSpacing
                readonly property bool isTitle: tab.gridLayout && tab.isTable && tab.item.cellTitleColumn === modelData
                CheckBox {
                    objectName: "columnCheck_" + modelData
                    enabled: !parent.isTitle
                    checked: parent.isTitle || tab.isColumnShown(modelData)
                    onClicked: tab.setColumnShown(modelData, checked)
                }
                PropertyLabel { text: modelData }
            }
        }
    }

    Item { Layout.columnSpan: 2; Layout.fillHeight: true }
}
