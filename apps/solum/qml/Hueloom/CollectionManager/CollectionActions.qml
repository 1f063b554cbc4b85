import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Scripts 2.0

// The collection's tree actions.
Row {
    id: actions
    property var manager: null
    spacing: Style.smallerMarginsAndSpacing

    ObButton {
        objectName: "addGroupButton"
        text: qsTr("Add a group")
        onClicked: ResourceUtils.addGroup(actions.manager.targetOrRoot())
    }
    ObButton {
        objectName: "linkPaletteButton"
        text: qsTr("Link palette...")
        onClicked: ResourceUtils.linkResourcesFromRepositoryBrowser(WindowController, null, actions.manager.targetOrRoot(),
                                                                    qsTr("Select palettes"), [ResourceTypes.Palette],
                                                                    false, false)
    }
    ObButton {
        objectName: "removeButton"
        text: qsTr("Remove")
        onClicked: ResourceUtils.removeNodesByPtr(actions.manager.selectedHandles.slice())
    }
    ObButton {
        objectName: "saveButton"
        text: qsTr("Save")
        onClicked: WindowController.saveResource(actions.manager.rootHandlePtr)
    }
}
