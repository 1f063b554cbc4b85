import QtQuick 2.5
import QtQuick.Controls 1.4

// A text that a double click turns into an in-place field.
Item {
    id: root
    property alias text: label.text
    property alias font: label.font
    property alias color: label.color
    property color editColor: color
    property bool changingEnabled: true
    readonly property bool editing: field.visible
    signal textModified(string newText)

    implicitWidth: label.implicitWidth
    implicitHeight: Math.max(label.implicitHeight, field.visible ? field.implicitHeight : 0)

    Text {
        id: label
        anchors.fill: parent
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        visible: !field.visible
    }
    TextField {
        id: field
        objectName: "field"
        anchors.fill: parent
        visible: false
        font: label.font
        textColor: root.editColor
        onEditingFinished: {
            if (!visible)
                return;
            visible = false;
            root.textModified(text);
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: !field.visible
        onDoubleClicked: {
            if (!root.changingEnabled)
                return;
            field.text = label.text;
            field.visible = true;
            field.forceActiveFocus();
            field.selectAll();
        }
    }
}
