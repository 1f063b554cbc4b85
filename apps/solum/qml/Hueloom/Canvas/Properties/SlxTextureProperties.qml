import QtQuick 2.5
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Controls.Brookhold 2.0
import Hueloom.Model 2.0
import Hueloom.Scripts 2.0
import Hueloom.Canvas 2.0
import Hueloom.Canvas.Scripts 2.0

// Part tab: the texture override of the selected part in the working
// variation: its texture sources and its texture set-up.
ColumnLayout {
    id: tab
    property var itemState: null
    property var item: null
    property var controller: null
    property var canvasViewer: null
    property var part: null
    property bool updating: false

    property var liveMaterial: null
    property var liveState: null
    readonly property var setup: liveMaterial && liveMaterial.materialPtr ? liveMaterial.materialPtr.textureSetupPtr
                                                                          : null
    readonly property var effectiveSetup: liveState && liveState.effectiveMaterialPtr
                                          ? liveState.effectiveMaterialPtr.textureSetupPtr : null
    readonly property bool hasMaterial: !!liveMaterial
    readonly property string displayName: HueloomSettings.textureDisplayName ? HueloomSettings.textureDisplayName
                                                                             : qsTr("Texture")
    readonly property var windowController: WindowController
    property var imageFilter: BrookholdHelper.createResourceFilterArgsPtr([ResourceTypes.Image], true)
    property var rootHandle: null
    property string selectedId: ""

    spacing: Style.propertyRowSpacing
    enabled: !!item && !item.isLocked

    function detachFromItem() {
        itemState = null;
        item = null;
        refresh();
    }
    onItemStateChanged: {
        updating = true;
        item = itemState ? itemState.owningObject : null;
        refresh();
        updating = false;
    }
    onPartChanged: {
        if (itemState && part && itemState.fixMaterialForPartId !== undefined)
            itemState.fixMaterialForPartId(part.uniqueId);
        refresh();
    }
    function canWrite() { return !!itemState && !!part && !updating }
    function undoStack() { return controller && controller.undoStack ? controller.undoStack : null }
    function inMacro(name, body) {
        var stack = undoStack();
        if (stack)
            stack.beginMacro(name);
        body();
        if (stack)
            stack.endMacro();
    }
    function handleId(handle) {
        var pointer = ResourceUtils.handlePtr(handle);
        return pointer ? pointer.stringIdentifier : "";
    }
    function refresh() {
        var wasUpdating = updating;
        updating = true;
        var material = itemState && part && itemState.materialForPartId !== undefined
                       ? HueloomHelper.getObject(itemState.materialForPartId(part.uniqueId, false)) : null;
        liveMaterial = material;
        liveState = material ? CanvasHelper.getStatePtrFor(itemState.owningVariation, material) : null;
        var source = liveState ? liveState.textureSource : null;
        var root = source ? ResourceUtils.handlePtr(source.brookhold) : null;
        rootHandle = root && root.isValid() ? root : null;
        selectedId = source ? handleId(source.variant) : "";
        // The leading empty cell (no texture) has the empty identifier.
        imageGrid.selectedIds = rootHandle ? [selectedId] : [];
        updating = wasUpdating;
    }
    Connections {
        target: tab.item
        ignoreUnknownSignals: true
        function onMaterialChanged() { tab.refresh() }
    }
    Connections {
        target: tab.itemState
        ignoreUnknownSignals: true
        function onMaterialStatesChanged() { tab.refresh() }
    }
    Connections {
        target: tab.liveState
        ignoreUnknownSignals: true
        function onTextureChanged() { tab.refresh() }
        function onMaterialChanged() { tab.refresh() }
    }
    onVisibleChanged: if (visible) imageGrid.gridManager.setView(imageGrid)

    function createOverride() {
        if (!canWrite())
            return;
        inMacro(qsTr("Create Material"), function () { tab.itemState.materialForPartId(tab.part.uniqueId, true); });
        refresh();
    }
    function addTextures() {
        if (!canWrite() || !windowController)
            return;
        var project = controller ? controller.project : null;
        var handles = windowController.getResourcesFromRepository(
            qsTr("Select Brookhold..."), BrookholdHelper.getResourceFilter(imageFilter),
            ResourceUtils.projectFolderOrEmpty(project), true);
        if (!handles || handles.length === 0)
            return;
        inMacro(qsTr("Add ") + displayName, function () {
            if (!tab.liveMaterial) {
                tab.itemState.materialForPartId(tab.part.uniqueId, true);
                tab.refresh();
            }
            if (tab.liveMaterial && tab.liveState)
                ResourceUtils.addSourcesToItem(handles, tab.liveMaterial, tab.liveState.textureSource, "textureSource");
        });
        refresh();
    }
    function removeTextures() {
        if (!canWrite() || !liveMaterial)
            return;
        inMacro(qsTr("Remove ") + displayName, function () {
            var empty = BrookholdHelper.createResourceHandle("");
            if (tab.liveState) {
                tab.liveState.textureSource.variant = empty;
                tab.liveState.textureSource.brookhold = empty;
            }
            tab.liveMaterial.textureSource = empty;
            var embedded = ResourceUtils.resourceOfHandle(tab.liveMaterial.embeddedSource);
            if (embedded) {
                embedded.removeFromParent();
                tab.liveMaterial.embeddedSource = empty;
            }
        });
        refresh();
    }
    function resetPart() {
        if (!canWrite() || !liveMaterial)
            return;
        inMacro(qsTr("Remove Material"), function () { tab.itemState.removeMaterialForPartId(tab.part.uniqueId); });
        refresh();
    }
    function textureChosen(ids) {
        if (updating || !canWrite() || !liveState)
            return;
        var id = ids.length > 0 ? ids[0] : "";
        if (id === selectedId) {
            return;
        }
        var source = liveState.textureSource;
        var write = function () { source.variant = BrookholdHelper.createResourceHandle(id); };
        if (source.variantIndex >= 0)
            inMacro(qsTr("Variant Change"), write);
        else
            write();
    }
    function setSetup(name, value) {
        if (!canWrite() || !setup)
            return;
        setup[name] = value;
    }

    RowLayout {
        ObButton {
            objectName: "addTextureButton"
            text: qsTr("Add ") + tab.displayName + "..."
            tooltip: qsTr("Open Source Browser to choose texture source for part")
            onClicked: tab.addTextures()
        }
        ObButton {
            objectName: "removeTextureButton"
            visible: tab.hasMaterial
            text: qsTr("Remove ") + tab.displayName + "s"
            tooltip: qsTr("Remove texture override from part")
            onClicked: tab.removeTextures()
        }
        ObButton {
            objectName: "resetPartButton"
            visible: tab.hasMaterial
            text: qsTr("Reset")
            tooltip: qsTr("Remove texture and color override from part")
            onClicked: tab.resetPart()
        }
    }
    ResourceGridView {
        id: imageGrid
        objectName: "textureGrid"
        Layout.fillWidth: true
        Layout.preferredHeight: 160 * Style.pixelRatio
        rootHandlePtr: tab.rootHandle
        resourceFilter: tab.imageFilter
        shouldCreateModelWithNullItem: true
        dragEnabled: false
        itemsRemovable: !!tab.controller && !!tab.controller.project && !!tab.rootHandle
                        && Operations.isResourceHandleEditableForResource(
                               tab.controller.project.owningResource, ResourceUtils.handleValue(tab.rootHandle))
        cellWidth: Math.floor((width - scrollbarWidth) / 3)
        cellHeight: cellWidth
        onSelectedIdsChanged: tab.textureChosen(selectedIds)
        onRemoveRequest: {
            if (tab.canWrite() && tab.liveState)
                ItemsOperations.removeVariant(tab.controller, tab.liveState.textureSource, handlePtr);
        }
    }
    GridLayout {
        objectName: "setupRows"
        columns: 2
        columnSpacing: Style.genericMarginsAndSpacing
        rowSpacing: Style.propertyRowSpacing
        enabled: tab.hasMaterial

        PropertyLabel { text: qsTr("Translate") }
        Slider2d {
            objectName: "translateSlider"
            Layout.fillWidth: true
            xLabel: qsTr("U")
            yLabel: qsTr("V")
            minimum: -5
            maximum: 5
            decimals: 2
            speedMultiplier: 0.4
            xValue: tab.setup ? tab.setup.translation.x : 0
            yValue: tab.setup ? tab.setup.translation.y : 0
            onXValueAccepted: if (tab.setup) tab.setSetup("translation", Qt.vector2d(x, tab.setup.translation.y))
            onYValueAccepted: if (tab.setup) tab.setSetup("translation", Qt.vector2d(tab.setup.translation.x, y))
        }
        PropertyLabel { text: qsTr("Scale") }
        Slider2d {
            objectName: "scaleSlider"
            Layout.fillWidth: true
            xLabel: qsTr("U")
            yLabel: qsTr("V")
            minimum: 0.01
            maximum: 10
            decimals: 2
            speedMultiplier: 0.4
            xValue: tab.setup && tab.setup.scale.x !== 0 ? 1 / tab.setup.scale.x : 1
            yValue: tab.setup && tab.setup.scale.y !== 0 ? 1 / tab.setup.scale.y : 1
            onXValueAccepted: if (tab.setup && x !== 0) tab.setSetup("scale", Qt.vector2d(1 / x, tab.setup.scale.y))
            onYValueAccepted: if (tab.setup && y !== 0) tab.setSetup("scale", Qt.vector2d(tab.setup.scale.x, 1 / y))
        }
        PropertyLabel { text: qsTr("Rotation") }
        SlideFloatControl {
            id: rotationSlide
            objectName: "textureRotationSlide"
            minimum: -360
            maximum: 360
            decimals: 1
            speedMultiplier: 0.25
            dimensionString: "\u00b0"
            undoString: "Change Rotation"
            onSlideValueChanged: tab.setSetup("rotation", value)
        }
        Binding { target: rotationSlide; property: "value"; value: tab.setup ? tab.setup.rotation : 0 }
        PropertyLabel { text: qsTr("Tiling"); Layout.alignment: Qt.AlignTop }
        Column {
            spacing: Style.smallerMarginsAndSpacing
            Repeater {
                model: [
                    { property: "wrappingS", tips: [qsTr("No horizontal repeat"), qsTr("Horizontal repeat"),
                                                    qsTr("Mirrored horizontal repeat")] },
                    { property: "wrappingT", tips: [qsTr("No vertical repeat"), qsTr("Vertical repeat"),
                                                    qsTr("Mirrored vertical repeat")] }
                ]
                Row {
                    readonly property string wrapping: modelData.property
                    readonly property var tips: modelData.tips
                    spacing: Style.smallerMarginsAndSpacing
                    Repeater {
                        model: ["N", "R", "M"]
                        PropertyButton {
                            objectName: parent.wrapping + index
                            text: modelData
                            tooltip: parent.tips[index]
                            isDown: !!tab.setup && tab.setup[parent.wrapping] === index
                            onClicked: if (tab.setup && tab.setup[parent.wrapping] !== index) tab.setSetup(parent.wrapping, index)
                        }
                    }
                }
            }
        }
        PropertyLabel { text: qsTr("Blend Mode") }
        RowLayout {
            MaterialBlendMode {
                id: blendChooser
                objectName: "textureBlendMode"
                onActivated: if (tab.setup && tab.setup.blendingMode !== mode) tab.setSetup("blendingMode", mode)
            }
            PropertyLabel { text: qsTr("Invert") }
            SwitchStyled {
                id: invertSwitch
                objectName: "textureInvertSwitch"
                onClicked: tab.setSetup("invert", checked)
            }
        }
        Binding { target: blendChooser; property: "mode"; value: tab.setup ? tab.setup.blendingMode : 0 }
        Binding { target: invertSwitch; property: "checked"; value: !!tab.setup && tab.setup.invert }
        PropertyLabel { text: qsTr("Opacity") }
        SlideFloatControl {
            id: opacitySlide
            objectName: "textureOpacitySlide"
            minimum: 0
            maximum: 100
            dimensionString: "%"
            undoString: "Change Opacity"
            onSlideValueChanged: tab.setSetup("opacity", value / 100)
        }
        Binding { target: opacitySlide; property: "value"; value: tab.setup ? Math.round(tab.setup.opacity * 100) : 100 }
        PropertyLabel { text: qsTr("Animate"); visible: animateSwitch.visible }
        SwitchStyled {
            id: animateSwitch
            objectName: "textureAnimateSwitch"
            visible: !!tab.effectiveSetup && tab.effectiveSetup.isTextureAnimated
            onClicked: tab.setSetup("animate", checked)
        }
        Binding { target: animateSwitch; property: "checked"; value: !!tab.setup && tab.setup.animate }
        PropertyLabel { text: qsTr("Percent"); visible: animateSwitch.visible }
        SlideFloatControl {
            id: percentSlide
            objectName: "texturePercentSlide"
            visible: animateSwitch.visible
            enabled: !animateSwitch.checked
            minimum: 0
            maximum: 100
            decimals: 1
            speedMultiplier: 0.25
            dimensionString: "%"
            undoString: "Set Animation Percent"
            onSlideValueChanged: tab.setSetup("framesPercent", value / 100)
        }
        Binding { target: percentSlide; property: "value"; value: tab.setup ? tab.setup.framesPercent * 100 : 0 }
        PropertyLabel { text: qsTr("Frame"); visible: animateSwitch.visible }
        PropertyLabel {
            visible: animateSwitch.visible
            text: tab.effectiveSetup ? String(tab.effectiveSetup.frameIdx) : ""
        }
    }
    Item { Layout.fillHeight: true; width: 1 }
}
