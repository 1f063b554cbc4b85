import QtQuick 2.5
import "PropertiesTypes.js" as PropertiesTypes

PropertiesPanelBase {
    id: panel
    defaultKind: PropertiesTypes.Group
    GroupProperties {
        property int kind: PropertiesTypes.Group
        objectName: "groupTab"
        anchors.fill: parent
        visible: panel.shownKind === kind
        controller: panel.controller
        canvasViewer: panel.canvasViewer
    }
    AnchorsProperties {
        property int kind: PropertiesTypes.Anchors
        objectName: "anchorsTab"
        anchors.fill: parent
        visible: panel.shownKind === kind
        controller: panel.controller
        canvasViewer: panel.canvasViewer
    }
}
