import QtQuick 2.5
import "PropertiesTypes.js" as PropertiesTypes

// Several selected items, edited through the multiple-items proxies.
PropertiesPanelBase {
    id: panel
    readonly property bool hasGroup: !!itemState && !!itemState.owningObject && itemState.owningObject.hasGroupItem
    readonly property bool allGroups: !!itemState && !!itemState.owningObject && itemState.owningObject.isGroupItem
    defaultKind: hasGroup ? PropertiesTypes.Group : PropertiesTypes.Advanced
    AdvancedProperties {
        property int kind: PropertiesTypes.Advanced
        objectName: "advancedTab"
        anchors.fill: parent
        visible: panel.shownKind === kind
        singleItem: false
        controller: panel.controller
        canvasViewer: panel.canvasViewer
    }
    GroupProperties {
        property int kind: PropertiesTypes.Group
        objectName: "groupTab"
        anchors.fill: parent
        visible: panel.shownKind === kind
        singleItem: false
        editScale: panel.allGroups
        controller: panel.controller
        canvasViewer: panel.canvasViewer
    }
    TextProperties {
        property int kind: PropertiesTypes.Text
        objectName: "textTab"
        anchors.fill: parent
        visible: panel.shownKind === kind
        controller: panel.controller
        canvasViewer: panel.canvasViewer
    }
}
