import QtQuick 2.5
import "PropertiesTypes.js" as PropertiesTypes

PropertiesPanelBase {
    id: panel
    defaultKind: PropertiesTypes.Advanced
    AdvancedProperties {
        property int kind: PropertiesTypes.Advanced
        objectName: "advancedTab"
        anchors.fill: parent
        visible: panel.shownKind === kind
        controller: panel.controller
        canvasViewer: panel.canvasViewer
    }
    SourceProperties {
        property int kind: PropertiesTypes.Source
        objectName: "variantsTab"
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
    ContactSheetItemProperties {
        property int kind: PropertiesTypes.ContactSheet
        objectName: "contactSheetTab"
        anchors.fill: parent
        visible: panel.shownKind === kind
        controller: panel.controller
        canvasViewer: panel.canvasViewer
        overlay: panel.overlay
    }
}
