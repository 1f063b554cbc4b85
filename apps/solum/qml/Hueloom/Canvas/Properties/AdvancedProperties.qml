import QtQuick 2.5
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Canvas 2.0

// Display tab: visibility, transform, size, fill, blending and colours of an
// item; the state in the working variation holds what varies per variation.
GridLayout {
    id: tab
    property var itemState: null
    property var item: null
    property var controller: null
    property var canvasViewer: null
    property bool singleItem: true
    property bool updating: false

    readonly property string itemType: item && item.objectType !== undefined ? item.objectType : ""
    // The multiple-items proxy tells its common kind itself.
    readonly property bool isProxy: !!item && item.isSlxItem !== undefined
    readonly property bool is3d: isProxy ? item.isSlxItem : itemType === "Hueloom::Canvas::SlxItem"
    readonly property bool isText: isProxy ? item.isTextItem : itemType === "Hueloom::Canvas::TextItem"
    readonly property bool isImage: isProxy ? item.isImageItem : itemType === "Hueloom::Canvas::ImageItem"
    readonly property bool isAnimated: isImage && !!itemState && !!itemState.isAnimated
    readonly property bool autoSized: isText && !!item && !!item.fitContent
    readonly property bool isLocked: !!item && item.isLocked
    readonly property int fillMode: item && item.fillMode !== undefined ? item.fillMode : 1
    readonly property bool isDistort: fillMode === 0
    readonly property int alignMode: item && item.alignMode !== undefined ? item.alignMode : 0

    // Anchors are looked up again whenever the item's anchor list changes.
    property int anchorsRevision: 0
    readonly property bool hasLeftAnchor: hasAnchor(4, anchorsRevision)
    readonly property bool hasRightAnchor: hasAnchor(3, anchorsRevision)
    readonly property bool hasTopAnchor: hasAnchor(1, anchorsRevision)
    readonly property bool hasBottomAnchor: hasAnchor(2, anchorsRevision)
    readonly property bool hasHorizontalAnchors: hasLeftAnchor || hasRightAnchor
    readonly property bool hasVerticalAnchors: hasTopAnchor || hasBottomAnchor
    readonly property bool hasAnyAnchor: hasHorizontalAnchors || hasVerticalAnchors

    readonly property var kAlignLeft: 1
    readonly property var kAlignRight: 2
    readonly property var kAlignHCenter: 4
    readonly property var kAlignHMask: 7
    readonly property var kAlignTop: 32
    readonly property var kAlignBottom: 64
    readonly property var kAlignVCenter: 128
    readonly property var kAlignVMask: 224
    readonly property int kTintColor: 0

    columns: 2
    columnSpacing: Style.genericMarginsAndSpacing
    rowSpacing: Style.propertyRowSpacing
    enabled: !!item && !isLocked

    // Through the anchor list: objects returned by invokable lookups would
    // be handed to the JavaScript collector.
    function hasAnchor(edge, revision) {
        var list = item && item.edgeAnchorsObj ? item.edgeAnchorsObj : [];
        for (var i = 0; i < list.length; ++i) {
            if (list[i].edge === edge)
                return true;
        }
        return false;
    }
    function detachFromItem() {
        itemState = null;
        item = null;
    }
    onItemStateChanged: {
        updating = true;
        item = itemState ? itemState.owningObject : null;
        anchorsRevision++;
        updating = false;
    }
    Connections {
        target: tab.item
        ignoreUnknownSignals: true
        function onEdgeAnchorsChanged() { tab.anchorsRevision++ }
    }

    function canWrite() { return !!item && !!itemState && !updating }
    function leaveEditMode() {
        if (canvasViewer && canvasViewer.mode === canvasViewer.kModeEdit && canvasViewer.exitEditMode)
            canvasViewer.exitEditMode();
    }
    function setPosition(x, y) {
        if (!canWrite())
            return;
        leaveEditMode();
        var p = itemState.localTransform.position;
        itemState.localTransform.position = Qt.vector2d(x === undefined ? p.x : x, y === undefined ? p.y : y);
    }
    function setAutoSize(on) {
        if (!canWrite() || item.fitContent === on)
            return;
        if (!on)
            item.size = itemState.size;
        item.fitContent = on;
    }
    function resetSize() {
        if (!canWrite())
            return;
        controller.undoStack.beginMacro(qsTr("Adjust Size"));
        itemState.adjustSizeToTexture();
        itemState.localTransform.setScalePreserveWorldPosition(1, 1);
        itemState.movePivotToCenter();
        item.movePivotToCenter();
        controller.undoStack.endMacro();
    }
    function setFillMode(mode) {
        if (!canWrite() || item.fillMode === mode)
            return;
        controller.undoStack.beginMacro(qsTr("Fill Mode Change"));
        item.fillMode = mode;
        controller.undoStack.endMacro();
    }
    function isAlignPressed(bit, mask) { return (alignMode & mask) === bit }
    function pressAlign(bit, mask) {
        if (!canWrite() || (alignMode & mask) === bit)
            return;
        item.alignMode = (alignMode & ~mask) | bit;
    }
    function setTint(color) {
        if (!canWrite())
            return;
        CanvasHelper.setWorkingColor(item, kTintColor, color);
    }

    PropertyLabel { text: qsTr("Visible") }
    SwitchStyled {
        id: visibleSwitch
        objectName: "visibleSwitch"
        onClicked: if (tab.canWrite()) tab.item.isHidden = !checked
    }
    Binding { target: visibleSwitch; property: "checked"; value: !!tab.item && !tab.item.isHidden }

    PropertyLabel { text: qsTr("Position"); visible: tab.singleItem }
    Slider2d {
        id: positionSlider
        objectName: "positionSlider"
        visible: tab.singleItem
        Layout.fillWidth: true
        minimum: -20000
        maximum: 20000
        speedMultiplier: 0.05
        dimensionString: "px"
        xEnabled: !tab.hasHorizontalAnchors
        yEnabled: !tab.hasVerticalAnchors
        xValue: tab.itemState ? tab.itemState.localTransform.position.x : 0
        yValue: tab.itemState ? tab.itemState.localTransform.position.y : 0
        onXValueAccepted: tab.setPosition(x, undefined)
        onYValueAccepted: tab.setPosition(undefined, y)
    }

    PropertyLabel { text: qsTr("Rotation") }
    SlideFloatControl {
        id: rotationSlide
        objectName: "rotationSlide"
        enabled: !tab.hasAnyAnchor
        minimum: -360
        maximum: 360
        decimals: 1
        speedMultiplier: 0.25
        dimensionString: "\u00b0"
        undoString: "Change Rotation"
        onSlideValueChanged: {
            if (!tab.canWrite())
                return;
            tab.leaveEditMode();
            tab.itemState.localTransform.rotation = value;
        }
    }
    Binding { target: rotationSlide; property: "value"; value: tab.itemState ? tab.itemState.localTransform.rotation : 0 }

    PropertyLabel { text: qsTr("Autosize"); visible: tab.isText }
    SwitchStyled {
        id: autosizeSwitch
        objectName: "autosizeSwitch"
        visible: tab.isText
        enabled: !tab.hasAnyAnchor
        onClicked: tab.setAutoSize(checked)
    }
    Binding { target: autosizeSwitch; property: "checked"; value: tab.autoSized }

    PropertyLabel { text: qsTr("Size"); visible: tab.singleItem }
    Slider2d {
        id: sizeSlider
        objectName: "sizeSlider"
        visible: tab.singleItem
        Layout.fillWidth: true
        xLabel: qsTr("W")
        yLabel: qsTr("H")
        minimum: 1
        maximum: 10000
        speedMultiplier: 0.1
        dimensionString: "px"
        xEnabled: !tab.isLocked && !tab.autoSized && !tab.hasRightAnchor
        yEnabled: !tab.isLocked && !tab.autoSized && !tab.hasBottomAnchor
        xValue: tab.itemState && tab.itemState.width !== undefined ? tab.itemState.width : 0
        yValue: tab.itemState && tab.itemState.height !== undefined ? tab.itemState.height : 0
        onXValueAccepted: if (tab.canWrite() && tab.itemState.width !== x) tab.itemState.width = x
        onYValueAccepted: if (tab.canWrite() && tab.itemState.height !== y) tab.itemState.height = y
    }

    PropertyLabel { text: qsTr("Optimal Size"); visible: tab.singleItem }
    RowLayout {
        visible: tab.singleItem
        PropertyLabel {
            objectName: "optimalSizeLabel"
            text: tab.itemState && tab.itemState.optimalSize
                  ? tab.itemState.optimalSize.width + " x " + tab.itemState.optimalSize.height : ""
        }
        ObButton {
            objectName: "resetSizeButton"
            text: qsTr("Reset")
            tooltip: qsTr("Reset the size of the current variant")
            enabled: !tab.autoSized && !tab.hasRightAnchor && !tab.hasBottomAnchor
            onClicked: tab.resetSize()
        }
    }

    PropertyLabel { text: qsTr("Fill Mode") }
    RenderedItemFillMode {
        id: fillModeChooser
        objectName: "fillModeChooser"
        // As wide as the column, so every mode's name shows whole.
        Layout.fillWidth: true
        enabled: !tab.autoSized
        onActivated: tab.setFillMode(mode)
    }
    Binding { target: fillModeChooser; property: "mode"; value: tab.fillMode }

    PropertyLabel { text: qsTr("Display Mode"); visible: !tab.isDistort }
    RenderedItemDisplayMode {
        id: displayModeChooser
        objectName: "displayModeChooser"
        // As wide as the column, so every mode's name shows whole.
        Layout.fillWidth: true
        visible: !tab.isDistort
        enabled: !tab.autoSized
        onActivated: if (tab.canWrite() && tab.item.displayMode !== mode) tab.item.displayMode = mode
    }
    Binding {
        target: displayModeChooser
        property: "mode"
        value: tab.item && tab.item.displayMode !== undefined ? tab.item.displayMode : 0
    }

    PropertyLabel { text: qsTr("Alignment"); visible: !tab.isDistort }
    RowLayout {
        objectName: "alignmentRow"
        visible: !tab.isDistort
        enabled: !tab.autoSized
        Repeater {
            model: [
                { name: "alignLeft", text: "\u21e4", bit: tab.kAlignLeft, mask: tab.kAlignHMask },
                { name: "alignHCenter", text: "\u2194", bit: tab.kAlignHCenter, mask: tab.kAlignHMask },
                { name: "alignRight", text: "\u21e5", bit: tab.kAlignRight, mask: tab.kAlignHMask },
                { name: "alignTop", text: "\u2912", bit: tab.kAlignTop, mask: tab.kAlignVMask },
                { name: "alignVCenter", text: "\u2195", bit: tab.kAlignVCenter, mask: tab.kAlignVMask },
                { name: "alignBottom", text: "\u2913", bit: tab.kAlignBottom, mask: tab.kAlignVMask }
            ]
            PropertyButton {
                objectName: modelData.name
                width: Style.propertyRowHeight
                height: Style.propertyRowHeight
                text: modelData.text
                isDown: tab.isAlignPressed(modelData.bit, modelData.mask)
                onClicked: tab.pressAlign(modelData.bit, modelData.mask)
            }
        }
    }

    PropertyLabel { text: qsTr("Blend Mode") }
    RenderedItemBlendMode {
        id: blendModeChooser
        objectName: "blendModeChooser"
        Layout.fillWidth: true
        onActivated: if (tab.canWrite() && tab.item.blendMode !== mode) tab.item.blendMode = mode
    }
    Binding {
        target: blendModeChooser
        property: "mode"
        value: tab.item && tab.item.blendMode !== undefined ? tab.item.blendMode : 0
    }

    PropertyLabel { text: qsTr("Opacity") }
    SlideFloatControl {
        id: opacitySlide
        objectName: "opacitySlide"
        minimum: 0
        maximum: 100
        dimensionString: "%"
        undoString: "Change Opacity"
        onSlideValueChanged: {
            if (!tab.canWrite())
                return;
            tab.leaveEditMode();
            tab.item.opacity = value / 100;
        }
    }
    Binding {
        target: opacitySlide
        property: "value"
        value: tab.item && tab.item.opacity !== undefined ? Math.round(tab.item.opacity * 100) : 100
    }

    PropertyLabel { text: qsTr("Alpha"); visible: tab.is3d }
    RowLayout {
        visible: tab.is3d
        SwitchStyled {
            id: alphaSwitch
            objectName: "alphaSwitch"
            onClicked: if (tab.canWrite()) tab.item.useAlphaChannel = checked
        }
        PropertyLabel { text: qsTr("Flat") }
        SwitchStyled {
            id: flatSwitch
            objectName: "flatSwitch"
            onClicked: if (tab.canWrite()) tab.item.useFlatColors = checked
        }
    }
    Binding { target: alphaSwitch; property: "checked"; value: tab.is3d && tab.item.useAlphaChannel }
    Binding { target: flatSwitch; property: "checked"; value: tab.is3d && tab.item.useFlatColors }

    PropertyLabel { text: qsTr("Framebuffer"); visible: tab.is3d && !tab.isProxy && HueloomHelper.isDebugBuild }
    ComboBoxStyled {
        id: framebufferCombo
        visible: tab.is3d && !tab.isProxy && HueloomHelper.isDebugBuild
        model: [qsTr("Final"), qsTr("Full Light Pass"), qsTr("Unaffected Light Pass"), qsTr("Diffuse Parts"),
                qsTr("Reflectivity"), qsTr("Reflection Parts"), qsTr("Refraction Parts"), qsTr("Object ID"),
                qsTr("Temp 1"), qsTr("Temp 2"), qsTr("Temp 3")]
        onActivated: if (tab.canWrite()) tab.item.framebufferOutput = index
    }
    Binding { target: framebufferCombo; property: "currentIndex"; value: tab.is3d && !tab.isProxy ? tab.item.framebufferOutput : 0 }

    PropertyLabel { text: qsTr("Render output"); visible: tab.is3d && !tab.isProxy && HueloomHelper.isDebugBuild }
    ComboBoxStyled {
        id: renderOutputCombo
        visible: tab.is3d && !tab.isProxy && HueloomHelper.isDebugBuild
        model: [qsTr("Final"), qsTr("Alpha"), qsTr("Diffuse"), qsTr("Normals"), qsTr("Depth"), qsTr("Surface ID")]
        onActivated: if (tab.canWrite()) tab.item.renderOutput = index
    }
    Binding { target: renderOutputCombo; property: "currentIndex"; value: tab.is3d && !tab.isProxy ? tab.item.renderOutput : 0 }

    PropertyLabel { text: qsTr("SLX Materials"); visible: tab.is3d && !tab.isProxy }
    SwitchStyled {
        id: materialsSwitch
        objectName: "materialsSwitch"
        visible: tab.is3d && !tab.isProxy
        tooltip: qsTr("Use colors stored in SLX file")
        onClicked: if (tab.canWrite()) tab.item.useMinimalLooks = !checked
    }
    Binding { target: materialsSwitch; property: "checked"; value: tab.is3d && !tab.isProxy && !tab.item.useMinimalLooks }

    PropertyLabel { text: qsTr("Tint color"); visible: tab.singleItem && tab.isImage }
    ColorSelector {
        id: tintSelector
        objectName: "tintSelector"
        visible: tab.singleItem && tab.isImage
        onColorAccepted: tab.setTint(color)
    }
    Binding {
        target: tintSelector
        property: "color"
        value: tab.isImage && tab.itemState ? tab.itemState.effectiveTintColor : "white"
    }

    PropertyLabel { text: qsTr("Animate"); visible: tab.isAnimated }
    SwitchStyled {
        id: animateSwitch
        objectName: "animateSwitch"
        visible: tab.isAnimated
        onClicked: if (tab.canWrite()) tab.item.allowAnimation = checked
    }
    Binding { target: animateSwitch; property: "checked"; value: tab.isImage && tab.item.allowAnimation }

    PropertyLabel { text: qsTr("Percent"); visible: tab.isAnimated }
    SlideFloatControl {
        id: percentSlide
        objectName: "percentSlide"
        visible: tab.isAnimated
        enabled: !animateSwitch.checked
        minimum: 0
        maximum: 100
        decimals: 1
        speedMultiplier: 0.25
        dimensionString: "%"
        undoString: "Set Animation Percent"
        onSlideValueChanged: if (tab.canWrite()) tab.item.framesPercent = value / 100
    }
    Binding { target: percentSlide; property: "value"; value: tab.isImage ? tab.item.framesPercent * 100 : 0 }

    PropertyLabel { text: qsTr("Frame"); visible: tab.isAnimated }
    PropertyLabel {
        objectName: "frameLabel"
        visible: tab.isAnimated
        text: tab.isAnimated ? String(tab.itemState.currentFrameIdx) : ""
    }

    Item { Layout.columnSpan: 2; Layout.fillHeight: true }
}
