import QtQuick 2.5
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Canvas 2.0

// Palette tab: layout, captions and font of a palette item. The fields are
// filled when the tab attaches; only the font size follows the model after.
GridLayout {
    id: tab
    property var itemState: null
    property var item: null
    property var controller: null
    property var canvasViewer: null
    property bool updating: false

    readonly property bool isPalette: !!item && item.objectType === "Hueloom::Canvas::PaletteItem"
    readonly property int kFontColor: 1
    readonly property int kSingleSwatch: 2
    readonly property var placements: [qsTr("None"), qsTr("Above"), qsTr("Inside"), qsTr("Below")]

    columns: 2
    columnSpacing: Style.genericMarginsAndSpacing
    rowSpacing: Style.propertyRowSpacing
    enabled: !!item && !item.isLocked

    function detachFromItem() {
        itemState = null;
        item = null;
    }
    onItemStateChanged: {
        updating = true;
        item = itemState ? itemState.owningObject : null;
        if (isPalette) {
            layoutCombo.currentIndex = item.layoutMode;
            indexSlide.value = item.swatchIndex;
            spacingSlide.value = item.spacing;
            radiusSlide.value = item.radius;
            paletteNameCombo.currentIndex = item.namePlacement;
            swatchNameCombo.currentIndex = item.swatchNamePlacement;
            swatchIdCombo.currentIndex = item.idPlacement;
            swatchColorCombo.currentIndex = item.colorPlacement;
            colorFormatCombo.currentIndex = item.colorFormat;
            fontFields.fill();
        }
        updating = false;
    }
    function canWrite() { return isPalette && !!itemState && !updating }
    function write(name, value) {
        if (canWrite() && item[name] !== value)
            item[name] = value;
    }
    function setFontColor(color) {
        if (!canWrite())
            return;
        CanvasHelper.setWorkingColor(item, kFontColor, color);
    }

    PropertyLabel { text: qsTr("Layout") }
    ComboBoxStyled {
        id: layoutCombo
        objectName: "layoutCombo"
        Layout.fillWidth: true
        model: [qsTr("Horizontal"), qsTr("Vertical"), qsTr("Single Swatch")]
        onActivated: tab.write("layoutMode", index)
    }

    PropertyLabel { text: qsTr("Index"); visible: layoutCombo.currentIndex === tab.kSingleSwatch }
    SlideFloatControl {
        id: indexSlide
        objectName: "swatchIndexSlide"
        visible: layoutCombo.currentIndex === tab.kSingleSwatch
        minimum: 1
        maximum: 200
        undoString: "Change Swatch Index"
        onSlideValueChanged: tab.write("swatchIndex", value)
    }

    PropertyLabel { text: qsTr("Spacing"); visible: layoutCombo.currentIndex !== tab.kSingleSwatch }
    SlideFloatControl {
        id: spacingSlide
        objectName: "paletteSpacingSlide"
        visible: layoutCombo.currentIndex !== tab.kSingleSwatch
        minimum: 0
        maximum: 200
        dimensionString: "px"
        undoString: "Change Spacing"
        onSlideValueChanged: tab.write("spacing", value)
    }

    PropertyLabel { text: qsTr("Radius") }
    SlideFloatControl {
        id: radiusSlide
        objectName: "radiusSlide"
        minimum: 0
        maximum: 100
        dimensionString: "%"
        undoString: "Change Radius"
        onSlideValueChanged: tab.write("radius", value)
    }

    PropertyLabel { text: qsTr("Palette Name") }
    ComboBoxStyled {
        id: paletteNameCombo
        objectName: "paletteNameCombo"
        Layout.fillWidth: true
        model: tab.placements
        onActivated: tab.write("namePlacement", index)
    }
    PropertyLabel { text: qsTr("Swatch Name") }
    ComboBoxStyled {
        id: swatchNameCombo
        objectName: "swatchNameCombo"
        Layout.fillWidth: true
        model: tab.placements
        onActivated: tab.write("swatchNamePlacement", index)
    }
    PropertyLabel { text: qsTr("Swatch ID") }
    ComboBoxStyled {
        id: swatchIdCombo
        objectName: "swatchIdCombo"
        Layout.fillWidth: true
        model: tab.placements
        onActivated: tab.write("idPlacement", index)
    }
    PropertyLabel { text: qsTr("Swatch Color") }
    ComboBoxStyled {
        id: swatchColorCombo
        objectName: "swatchColorCombo"
        Layout.fillWidth: true
        model: tab.placements
        onActivated: tab.write("colorPlacement", index)
    }

    PropertyLabel { text: qsTr("Color Format"); visible: swatchColorCombo.currentIndex !== 0 }
    ComboBoxStyled {
        id: colorFormatCombo
        objectName: "colorFormatCombo"
        Layout.fillWidth: true
        visible: swatchColorCombo.currentIndex !== 0
        model: [qsTr("Hex"), qsTr("RGB")]
        onActivated: tab.write("colorFormat", index)
    }

    FontFields {
        id: fontFields
        tab: tab
        item: tab.isPalette ? tab.item : null
        followsFamily: false
        familyObjectName: "paletteFontCombo"
        sizeObjectName: "paletteFontSizeSlide"
    }

    PropertyLabel { text: qsTr("Font Color") }
    ColorSelector {
        id: fontColorSelector
        objectName: "paletteFontColorSelector"
        onColorAccepted: tab.setFontColor(color)
    }
    Binding {
        target: fontColorSelector
        property: "color"
        value: tab.isPalette && tab.itemState ? tab.itemState.effectiveFontColor : "black"
    }

    Item { Layout.columnSpan: 2; Layout.fillHeight: true }
}
