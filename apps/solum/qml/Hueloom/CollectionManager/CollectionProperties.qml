import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Scripts 2.0

// Name and link target of the one selected resource.
Column {
    id: pane
    property var manager: null
    // What the selection shows, recomputed whenever it changes.
    property var resource: null
    property bool isRoot: false
    property var link: null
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
        link = resource && resource.resourceTypeInt === ResourceTypes.Link ? HueloomHelper.getObject(resource.asset)
                                                                         : null;
        message = "";
        nameField.text = resource ? resource.stringIdentifier : "";
        referencesField.text = link ? link.linkTarget : "";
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
        if (link)
            link.linkTarget = referencesField.text;
    }

    Label { text: qsTr("Name"); opacity: nameField.opacity }
    TextFieldStyled {
        id: nameField
        objectName: "nameField"
        width: parent.width
        enabled: !!pane.resource && !pane.isRoot
        opacity: pane.resource ? 1.0 : 0.1
    }
    Label { text: qsTr("References"); opacity: referencesField.opacity }
    TextFieldStyled {
        id: referencesField
        objectName: "referencesField"
        width: parent.width
        enabled: !!pane.link
        opacity: pane.link ? 1.0 : 0.1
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
}
