import QtQuick 2.5
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Canvas 2.0

// Text tab: font, style, size, wrapping, spacing and colour of a text item
// (or of the multiple-items proxy, which writes to every text item).
GridLayout {
    id: tab
    property var itemState: null
    property var item: null
    property var controller: null
    property var canvasViewer: null
    property bool updating: false

    readonly property bool hasText: !!item && item.fontFamily !== undefined && item.textAlign !== undefined
    // The proxy of several items has no sheet: it takes the swatch itself.
    readonly property bool isProxy: hasText && item.fontColorPtr !== undefined && item.owningSheet === undefined
    readonly property var styles: hasText ? [" "].concat(item.availableStyles.slice().sort()) : [" "]
    readonly property int kFontColor: 1
    readonly property int kAlignLeft: 1
    readonly property int kAlignRight: 2
    readonly property int kAlignHCenter: 4
    readonly property int kAlignHMask: 7

    columns: 2
    columnSpacing: Style.genericMarginsAndSpacing
    rowSpacing: Style.propertyRowSpacing
    enabled: !!item && !item.isLocked

    function detachFromItem() {
        itemState = null;
        item = null;
        fontFields.fill();
        fillStyle();
    }
    onItemStateChanged: {
        updating = true;
        item = itemState ? itemState.owningObject : null;
        wrapCombo.currentIndex = hasText ? item.wordWrap : 0;
        hintingCombo.currentIndex = hasText ? item.hintingMode : 0;
        fontFields.fill();
        fillStyle();
        updating = false;
    }
    function canWrite() { return hasText && !!itemState && !updating }
    function undoStack() { return controller && controller.undoStack ? controller.undoStack : null }
    function shownFamily() { return fontFields.shownFamily() }

    function fillStyle() {
        var wasUpdating = updating;
        updating = true;
        var index = 0;
        if (hasText) {
            for (var i = 1; i < styles.length; ++i) {
                var p = QtHelper.fontParametersFromFamilyStyle(shownFamily(), styles[i]);
                if (p[0] === item.fontWeight && p[1] === item.fontStyle && p[2] === item.fontStretch) {
                    index = i;
                    break;
                }
            }
        }
        styleCombo.currentIndex = index;
        updating = wasUpdating;
    }
    Connections {
        target: tab.hasText ? tab.item : null
        ignoreUnknownSignals: true
        function onFontFamilyChanged() { tab.fillStyle() }
        function onFontWeightChanged() { tab.fillStyle() }
        function onFontStyleChanged() { tab.fillStyle() }
        function onFontStretchChanged() { tab.fillStyle() }
        function onAvailableStylesChanged() { tab.fillStyle() }
    }

    function setStyle(style) {
        if (!canWrite())
            return;
        var p = QtHelper.fontParametersFromFamilyStyle(shownFamily(), style);
        var stack = undoStack();
        if (stack)
            stack.beginMacro(qsTr("Set style"));
        item.fontWeight = p[0];
        item.fontStyle = p[1];
        item.fontStretch = p[2];
        if (stack)
            stack.endMacro();
    }
    function setTextAlign(align) {
        if (!canWrite() || item.textAlign === align)
            return;
        var stack = undoStack();
        if (stack)
            stack.beginMacro(qsTr("Set Text Align"));
        // The box stays where the state shows it; the proxy does this per item.
        if (!isProxy) {
            item.localTransform.position = itemState.localTransform.position;
            item.size = Qt.size(itemState.size.width, itemState.size.height);
        }
        item.textAlign = align;
        var bit = align === 1 ? kAlignHCenter : align === 2 ? kAlignRight : kAlignLeft;
        var mode = (item.alignMode & ~kAlignHMask) | bit;
        if (item.alignMode !== mode)
            item.alignMode = mode;
        if (stack)
            stack.endMacro();
    }
    function setColor(color) {
        if (!canWrite())
            return;
        // The proxy hands its one swatch to each of its items.
        if (isProxy)
            item.fontColorPtr = QtHelper.changeOwnershipToCpp(HueloomHelper.createSwatch(color));
        else
            CanvasHelper.setWorkingColor(item, kFontColor, color);
    }

    FontFields {
        id: fontFields
        tab: tab
        item: tab.hasText ? tab.item : null
        rows: ["family"]
        showsEffectiveFamily: true
        familyObjectName: "textFontCombo"
        onFamilyWritten: tab.fillStyle()
    }

    PropertyLabel { text: qsTr("Font Style") }
    ComboBoxStyled {
        id: styleCombo
        objectName: "textStyleCombo"
        Layout.fillWidth: true
        model: tab.styles
        onModelChanged: tab.fillStyle()
        onActivated: tab.setStyle(tab.styles[index])
    }

    Item { width: 1; height: 1 }
    // The style and alignment buttons take a second line in a narrow popover.
    Flow {
        objectName: "textButtons"
        Layout.fillWidth: true
        spacing: Style.smallerMarginsAndSpacing
        Repeater {
            model: [
                { name: "boldButton", text: "B", property: "fontBold" },
                { name: "italicButton", text: "I", property: "fontItalic" },
                { name: "underlineButton", text: "U", property: "fontUnderline" }
            ]
            PropertyButton {
                objectName: modelData.name
                text: modelData.text
                isDown: tab.hasText && !!tab.item[modelData.property]
                onClicked: if (tab.canWrite()) tab.item[modelData.property] = !tab.item[modelData.property]
            }
        }
        Item { width: Style.genericMarginsAndSpacing; height: 1 }
        Repeater {
            model: [
                { name: "textAlignLeft", text: "\u2261", value: 0 },
                { name: "textAlignCenter", text: "\u2261", value: 1 },
                { name: "textAlignRight", text: "\u2261", value: 2 },
                { name: "textAlignJustify", text: "\u2630", value: 3 }
            ]
            PropertyButton {
                objectName: modelData.name
                text: modelData.text
                isDown: tab.hasText && tab.item.textAlign === modelData.value
                onClicked: tab.setTextAlign(modelData.value)
            }
        }
    }

    FontFields {
        tab: tab
        item: tab.hasText ? tab.item : null
        rows: ["size"]
        sizeLabel: qsTr("Size")
        sizeObjectName: "textSizeSlide"
    }

    PropertyLabel { text: qsTr("Wrap") }
    ComboBoxStyled {
        id: wrapCombo
        objectName: "textWrapCombo"
        model: [qsTr("Off"), qsTr("Character"), qsTr("Word")]
        onActivated: if (tab.canWrite() && tab.item.wordWrap !== index) tab.item.wordWrap = index
    }

    PropertyLabel { text: qsTr("Leading") }
    SlideFloatControl {
        id: leadingSlide
        objectName: "textLeadingSlide"
        minimum: 0.01
        maximum: 3.0
        decimals: 2
        speedMultiplier: 1
        undoString: "Change Leading"
        onSlideValueChanged: if (tab.canWrite() && tab.item.textLeading !== value) tab.item.textLeading = value
    }
    Binding { target: leadingSlide; property: "value"; value: tab.hasText ? tab.item.textLeading : 0 }

    PropertyLabel { text: qsTr("Tracking") }
    SlideFloatControl {
        id: trackingSlide
        objectName: "textTrackingSlide"
        minimum: -20.0
        maximum: 20.0
        decimals: 1
        speedMultiplier: 1
        dimensionString: "x"
        undoString: "Change Tracking"
        onSlideValueChanged: if (tab.canWrite() && tab.item.fontTracking !== value) tab.item.fontTracking = value
    }
    Binding { target: trackingSlide; property: "value"; value: tab.hasText ? tab.item.fontTracking : 0 }

    PropertyLabel { text: qsTr("Hinting"); visible: HueloomHelper.isDebugBuild }
    ComboBoxStyled {
        id: hintingCombo
        visible: HueloomHelper.isDebugBuild
        model: [qsTr("None"), qsTr("Native"), qsTr("Simple"), qsTr("Improved")]
        onActivated: if (tab.canWrite() && tab.item.hintingMode !== index) tab.item.hintingMode = index
    }

    PropertyLabel { text: qsTr("Color") }
    ColorSelector {
        id: colorSelector
        objectName: "textColorSelector"
        onColorAccepted: tab.setColor(color)
    }
    Binding {
        target: colorSelector
        property: "color"
        value: tab.hasText && tab.itemState ? tab.itemState.effectiveFontColor : "black"
    }

    Item { Layout.columnSpan: 2; Layout.fillHeight: true }
}
