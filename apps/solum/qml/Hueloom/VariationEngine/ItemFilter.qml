import QtQuick 2.5
import Hueloom 2.0

Row {
    id: itemFilter
    property bool itemMode: true
    property var document: null
    property var rowObject: model.expressionRow
    property int rowIndex: index
    property bool __updating: false
    signal removeClicked(int row)

    height: 30 * Style.pixelRatio
    spacing: Style.smallerMarginsAndSpacing

    function fill() {
        __updating = true;
        if (rowObject) {
            editor.propertyName = rowObject.propertyName;
            editor.operator = rowObject.op;
            editor.filter = rowObject.value;
        }
        __updating = false;
    }
    onRowObjectChanged: fill()
    Component.onCompleted: fill()

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: "S"
        color: "red"
    }
    FilterEditor {
        id: editor
        objectName: "filterEditor"
        width: itemFilter.width - x - removeButton.width - itemFilter.spacing
        height: parent.height
        itemMode: itemFilter.itemMode
        itemName: itemFilter.rowObject ? itemFilter.rowObject.itemName : ""
        propertyNameList: model.propertyNames
        onPropertyNameChanged: if (!itemFilter.__updating && itemFilter.rowObject) itemFilter.rowObject.propertyName = propertyName
        onOperatorChanged: if (!itemFilter.__updating && itemFilter.rowObject) itemFilter.rowObject.op = operator
        onFilterChanged: if (!itemFilter.__updating && itemFilter.rowObject) itemFilter.rowObject.value = filter
    }
    FilterButton {
        id: removeButton
        objectName: "removeFilterButton"
        anchors.verticalCenter: parent.verticalCenter
        onClicked: itemFilter.removeClicked(itemFilter.rowIndex)
    }
}
