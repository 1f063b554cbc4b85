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
    SlxLightsProperties {
        property int kind: PropertiesTypes.SlxLights
        objectName: "lightsTab"
        anchors.fill: parent
        visible: panel.shownKind === kind
        controller: panel.controller
        canvasViewer: panel.canvasViewer
        onEditVariantRequest: panel.editVariantRequest()
    }
    SlxTextureProperties {
        property int kind: PropertiesTypes.SlxTexture
        objectName: "slxTextureTab"
        anchors.fill: parent
        visible: panel.shownKind === kind
        controller: panel.controller
        canvasViewer: panel.canvasViewer
        part: panel.part
    }
    SlxPartProperties {
        property int kind: PropertiesTypes.SlxPart
        objectName: "slxPartTab"
        anchors.fill: parent
        visible: panel.shownKind === kind
        part: panel.part
    }
    SlxMetadataProperties {
        property int kind: PropertiesTypes.SlxMetadata
        objectName: "metadataTab"
        anchors.fill: parent
        visible: panel.shownKind === kind
        controller: panel.controller
        canvasViewer: panel.canvasViewer
        part: panel.part
    }
}
