import QtQuick 2.5
import Hueloom.Canvas 2.0
import "PropertiesTypes.js" as PropertiesTypes

// The Part and Meta tabs edit the 3D item that the table shows.
PropertiesPanelBase {
    id: panel
    defaultKind: PropertiesTypes.Advanced
    readonly property var table: itemState ? itemState.owningObject : null
    property var reference: null
    property var trackedState: null

    function updateTracked() {
        reference = table && table.referencedItemPtr !== undefined ? table.referencedItemPtr : null;
        var tracked = reference ? reference.trackedItem : null;
        var state = tracked && tracked.objectType === "Hueloom::Canvas::SlxItem" && reference.trackedVariation
                    ? CanvasHelper.getStatePtrFor(reference.trackedVariation, tracked) : null;
        if (state === trackedState)
            return;
        trackedState = state;
        metadataTab.detachFromItem();
        textureTab.detachFromItem();
        if (state) {
            metadataTab.itemState = state;
            textureTab.itemState = state;
        }
    }
    onTableChanged: updateTracked()
    Connections {
        target: panel.table
        ignoreUnknownSignals: true
        function onReferencedItemChanged() { panel.updateTracked() }
    }
    Connections {
        target: panel.reference
        ignoreUnknownSignals: true
        function onTrackedObjectChanged() { panel.updateTracked() }
        function onTrackedItemChanged() { panel.updateTracked() }
    }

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
    TableItemProperties {
        property int kind: PropertiesTypes.Table
        objectName: "tableTab"
        anchors.fill: parent
        visible: panel.shownKind === kind
        controller: panel.controller
        canvasViewer: panel.canvasViewer
    }
    ItemReferenceProperties {
        property int kind: PropertiesTypes.TextDynamic
        objectName: "dynamicTab"
        anchors.fill: parent
        visible: panel.shownKind === kind
        controller: panel.controller
        canvasViewer: panel.canvasViewer
        overlay: panel.overlay
    }
    SlxTextureProperties {
        id: textureTab
        property int kind: PropertiesTypes.SlxTexture
        readonly property bool ownState: true
        objectName: "slxTextureTab"
        anchors.fill: parent
        visible: panel.shownKind === kind
        controller: panel.controller
        canvasViewer: panel.canvasViewer
        part: panel.part
    }
    SlxMetadataProperties {
        id: metadataTab
        property int kind: PropertiesTypes.SlxMetadata
        readonly property bool ownState: true
        objectName: "metadataTab"
        anchors.fill: parent
        visible: panel.shownKind === kind
        controller: panel.controller
        canvasViewer: panel.canvasViewer
        part: panel.part
    }
}
