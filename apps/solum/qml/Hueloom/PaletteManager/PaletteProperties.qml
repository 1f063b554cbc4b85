import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Dialogs 1.2
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Scripts 2.0

// Name, colour and texture of the one selected swatch.
Column {
    id: pane
    property var manager: null
    // What the selection shows, recomputed whenever it changes.
    property var resource: null
    property bool isRoot: false
    property var swatch: null
    // The colour "Apply" writes: the swatch's own until another is chosen.
    property color chosenColor: "black"
    property string message

    spacing: Style.smallerMarginsAndSpacing
    readonly property real minimumWidth: 260 * Style.pixelRatio

    Component.onCompleted: refresh()
    Connections {
        target: pane.manager
        function onSelectedHandlesChanged() { pane.refresh(); }
    }

    function refresh() {
        var handles = manager ? manager.selectedHandles : [];
        resource = handles.length === 1 ? HueloomHelper.getObject(handles[0].resource) : null;
        isRoot = !!resource && !!manager.rootHandlePtr
                 && handles[0].stringIdentifier === manager.rootHandlePtr.stringIdentifier;
        swatch = resource && resource.resourceTypeInt === ResourceTypes.Swatch
                 ? HueloomHelper.getObject(resource.finalAsset) : null;
        message = "";
        nameField.text = resource ? resource.stringIdentifier : "";
        chosenColor = swatch ? swatch.color : "black";
        // Swatches here carry no texture of their own: the field stays empty
        // unless one does.
        textureField.text = swatch && swatch.filePath !== undefined ? swatch.filePath : "";
    }
    function apply() {
        if (!resource)
            return;
        var problem = ResourceUtils.resourceNameProblem(nameField.text);
        if (problem !== "") {
            message = problem;
            return;
        }
        message = "";
        resource.name = nameField.text;
        resource.stringIdentifier = nameField.text;
        if (swatch)
            swatch.color = chosenColor;
    }

    Label { text: qsTr("Name"); opacity: nameField.opacity }
    TextFieldStyled {
        id: nameField
        objectName: "nameField"
        width: parent.width
        enabled: !!pane.resource && !pane.isRoot
        opacity: pane.resource ? 1.0 : 0.1
    }
    Label { text: qsTr("Color"); opacity: colorWell.opacity }
    Rectangle {
        id: colorWell
        objectName: "colorWell"
        width: parent.width
        height: nameField.height
        enabled: !!pane.swatch
        opacity: pane.swatch ? 1.0 : 0.1
        // Swatches keep linear colours; the well shows what the display makes of them.
        color: pane.swatch ? HueloomHelper.linearColorToDisplayColor(pane.chosenColor) : "black"
        border.width: Style.genericBorderWidth
        border.color: "#888"
        MouseArea {
            anchors.fill: parent
            enabled: colorWell.enabled
            onClicked: {
                colorDialog.color = HueloomHelper.linearColorToDisplayColor(pane.chosenColor);
                colorDialog.open();
            }
        }
    }
    Label { text: qsTr("Texture"); opacity: textureField.opacity }
    TextFieldStyled {
        id: textureField
        objectName: "textureField"
        width: parent.width
        readOnly: true
        enabled: !!pane.swatch
        opacity: pane.swatch ? 1.0 : 0.1
    }
    ObButton {
        objectName: "applyButton"
        text: qsTr("Apply")
        enabled: !!pane.resource
        onClicked: pane.apply()
    }
    Text {
        objectName: "message"
        width: parent.width
        visible: text !== ""
        text: pane.message
        color: "#c0392b"
        wrapMode: Text.WordWrap
    }
    ColorDialog {
        id: colorDialog
        title: qsTr("Color")
        onAccepted: pane.chosenColor = HueloomHelper.linearColorFromDisplayColor(colorDialog.color)
    }
}
