import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0

Row {
    id: editor
    property bool itemMode: true
    property var propertyNameList: []
    property string itemName
    property string propertyName
    property string operator
    property string filter
    readonly property var operators: ["=", "<>", "<", "=<", ">", ">=", qsTr("contains"), qsTr("not contains")]
    // The row's texts, which are never translated.
    readonly property var operatorValues: ["=", "<>", "<", "=<", ">", ">=", "contains", "not contains"]

    spacing: Style.smallerMarginsAndSpacing

    // A user's choice or typing replaces the bindings below, so later
    // changes of the shown row are pushed in here.
    onPropertyNameChanged: propertyCombo.currentIndex = propertyIndex()
    onPropertyNameListChanged: propertyCombo.currentIndex = propertyIndex()
    onOperatorChanged: operatorCombo.currentIndex = operatorValues.indexOf(operator)
    onFilterChanged: valueField.text = filter
    function propertyIndex() {
        return propertyNameList ? propertyNameList.indexOf(propertyName) : -1;
    }

    TextFieldStyled {
        objectName: "itemNameField"
        visible: editor.itemMode
        width: editor.width * 0.25
        anchors.verticalCenter: parent.verticalCenter
        readOnly: true
        text: editor.itemName
        placeholderText: qsTr("Item...")
    }
    Text {
        visible: editor.itemMode
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("variant")
        font.pixelSize: Style.smallFontPixelSize
    }
    ComboBoxStyled {
        id: propertyCombo
        objectName: "propertyCombo"
        width: 70 * Style.pixelRatio
        anchors.verticalCenter: parent.verticalCenter
        model: editor.propertyNameList
        currentIndex: editor.propertyIndex()
        onActivated: {
            var text = editor.propertyNameList[index];
            if (text !== undefined && text !== editor.propertyName)
                editor.propertyName = text;
        }
    }
    ComboBoxStyled {
        id: operatorCombo
        objectName: "operatorCombo"
        width: 70 * Style.pixelRatio
        anchors.verticalCenter: parent.verticalCenter
        model: editor.operators
        // An operator that is not in the list selects nothing.
        currentIndex: editor.operatorValues.indexOf(editor.operator)
        onActivated: {
            var text = editor.operatorValues[index];
            if (text !== editor.operator)
                editor.operator = text;
        }
    }
    TextFieldStyled {
        id: valueField
        objectName: "valueField"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, editor.width - x)
        placeholderText: qsTr("Filter...")
        text: editor.filter
        onEditingFinished: {
            if (text !== editor.filter)
                editor.filter = text;
        }
    }
}
