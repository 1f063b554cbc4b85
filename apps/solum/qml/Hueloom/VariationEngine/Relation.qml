import QtQuick 2.5
import QtQuick.Layouts 1.1
import Hueloom 2.0

GridLayout {
    id: relation
    property var document: null
    property var leftRow: model.leftJoinExpression
    property var rightRow: model.rightJoinExpression
    property int rowIndex: index
    property bool __updating: false
    signal removeClicked(int row)

    height: 60 * Style.pixelRatio
    columns: 3
    columnSpacing: Style.smallerMarginsAndSpacing
    rowSpacing: 0

    function fill(editor, row) {
        __updating = true;
        if (row) {
            editor.propertyName = row.propertyName;
            editor.operator = row.op;
            editor.filter = row.value;
        }
        __updating = false;
    }
    onLeftRowChanged: fill(leftEditor, leftRow)
    onRightRowChanged: fill(rightEditor, rightRow)
    Component.onCompleted: {
        fill(leftEditor, leftRow);
        fill(rightEditor, rightRow);
    }

    Text {
        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
        text: qsTr("if")
    }
    FilterEditor {
        id: leftEditor
        objectName: "leftEditor"
        Layout.fillWidth: true
        itemName: relation.leftRow ? relation.leftRow.itemName : ""
        propertyNameList: model.leftPropertyNames
        onPropertyNameChanged: if (!relation.__updating && relation.leftRow) relation.leftRow.propertyName = propertyName
        onOperatorChanged: if (!relation.__updating && relation.leftRow) relation.leftRow.op = operator
        onFilterChanged: if (!relation.__updating && relation.leftRow) relation.leftRow.value = filter
    }
    FilterButton {
        objectName: "removeRelationButton"
        Layout.rowSpan: 2
        Layout.alignment: Qt.AlignVCenter
        onClicked: relation.removeClicked(relation.rowIndex)
    }
    Text {
        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
        text: qsTr("then")
    }
    FilterEditor {
        id: rightEditor
        objectName: "rightEditor"
        Layout.fillWidth: true
        itemName: relation.rightRow ? relation.rightRow.itemName : ""
        propertyNameList: model.rightPropertyNames
        onPropertyNameChanged: if (!relation.__updating && relation.rightRow) relation.rightRow.propertyName = propertyName
        onOperatorChanged: if (!relation.__updating && relation.rightRow) relation.rightRow.op = operator
        onFilterChanged: if (!relation.__updating && relation.rightRow) relation.rightRow.value = filter
    }
    Text {
        Layout.columnSpan: 3
        text: "S"
        color: "red"
    }
}
