import QtQuick 2.5
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Controls 2.0

// Contact sheet tab: the referenced item, the grid and the name captions.
GridLayout {
    id: tab
    property var itemState: null
    property var item: null
    property var controller: null
    property var canvasViewer: null
    property var overlay: null
    property bool updating: false

    readonly property bool isContactSheet: !!item && item.objectType === "Hueloom::Canvas::ContactSheetItem"
    readonly property bool nameShown: isContactSheet && item.namePlacement !== 0
    readonly property int kFontColor: 1
    readonly property int kBorderColor: 2
    readonly property var fonts: QtHelper.fontsModel()

    columns: 2
    columnSpacing: Style.genericMarginsAndSpacing
    rowSpacing: Style.propertyRowSpacing
    enabled: !!item && !item.isLocked

    function detachFromItem() {
        itemState = null;
        item = null;
        fillFont();
    }
    onItemStateChanged: {
        updating = true;
        item = itemState ? itemState.owningObject : null;
        fillFont();
        updating = false;
    }
    function canWrite() { return isContactSheet && !!itemState && !updating }

    // The first family of the item's list that is installed, quotes stripped.
    function installedFamily(list) {
        var families = (list || "").split(",");
        for (var i = 0; i < families.length; ++i) {
            var name = families[i].trim().replace(/^['"]|['"]$/g, "");
            if (fonts.indexOf(name) >= 0)
                return name;
        }
        return "";
    }
    function fillFont() {
        var wasUpdating = updating;
        updating = true;
        fontCombo.currentIndex = isContactSheet ? fonts.indexOf(installedFamily(item.fontFamily)) : -1;
        updating = wasUpdating;
    }
    function setSwatch(point, color) {
        if (!canWrite())
            return;
        var swatch = HueloomHelper.createSwatch(color);
        QtHelper.changeOwnershipToCpp(swatch);
        item.owningSheet.workingColors.setObjectSwatch(item, point, swatch);
    }
    Connections {
        target: tab.isContactSheet ? tab.item : null
        function onFontFamilyChanged() { tab.fillFont() }
    }

    PropertyLabel { text: qsTr("Referenced Item") }
    PropertyLabel {
        id: referencedLabel
        objectName: "referencedItemLabel"
        Layout.fillWidth: true
        elide: Text.ElideMiddle
        text: tab.isContactSheet && tab.item.referencedItem ? tab.item.referencedItem.name : qsTr("[none]")
        MouseAreaWithTooltip {
            anchors.fill: parent
            tooltip: referencedLabel.text
        }
    }

    Item { width: 1; height: 1 }
    ObButton {
        id: pickButton
        objectName: "pickButton"
        text: qsTr("Drag to pick")
        PickItem {
            objectName: "picker"
            canvasViewer: tab.canvasViewer
            overlay: tab.overlay
            accepts: function (candidate, part) {
                return candidate.objectType !== "Hueloom::Canvas::ContactSheetItem";
            }
            onPicked: if (tab.canWrite() && tab.item.referencedItem !== item) tab.item.referencedItem = item
        }
    }

    PropertyLabel { text: qsTr("Crop") }
    SwitchStyled {
        id: cropSwitch
        objectName: "cropSwitch"
        onClicked: if (tab.canWrite()) tab.item.cropToAlpha = checked
    }
    Binding { target: cropSwitch; property: "checked"; value: tab.isContactSheet && tab.item.cropToAlpha }

    PropertyLabel { text: qsTr("Spacing") }
    SlideFloatControl {
        id: spacingSlide
        objectName: "spacingSlide"
        minimum: 0
        maximum: 1000
        dimensionString: "px"
        undoString: "Change Spacing"
        onSlideValueChanged: if (tab.canWrite() && tab.item.spacing !== value) tab.item.spacing = value
    }
    Binding { target: spacingSlide; property: "value"; value: tab.isContactSheet ? tab.item.spacing : 0 }

    PropertyLabel { text: qsTr("Grid Size") }
    Slider2d {
        objectName: "gridSizeSlider"
        Layout.fillWidth: true
        xLabel: qsTr("Rows")
        yLabel: qsTr("Cols")
        minimum: 0
        maximum: 100
        speedMultiplier: 1
        xValue: tab.isContactSheet ? tab.item.numRows : 0
        yValue: tab.isContactSheet ? tab.item.numColumns : 0
        onXValueAccepted: if (tab.canWrite() && tab.item.numRows !== x) tab.item.numRows = x
        onYValueAccepted: if (tab.canWrite() && tab.item.numColumns !== y) tab.item.numColumns = y
    }

    PropertyLabel { text: qsTr("Name") }
    ComboBoxStyled {
        id: nameCombo
        objectName: "namePlacementCombo"
        model: [qsTr("Hide"), qsTr("Above"), qsTr("Below")]
        onActivated: if (tab.canWrite() && tab.item.namePlacement !== index) tab.item.namePlacement = index
    }
    Binding { target: nameCombo; property: "currentIndex"; value: tab.isContactSheet ? tab.item.namePlacement : 0 }

    PropertyLabel { text: qsTr("Font"); enabled: tab.nameShown }
    ComboBoxStyled {
        id: fontCombo
        objectName: "fontCombo"
        Layout.fillWidth: true
        enabled: tab.nameShown
        model: tab.fonts
        onActivated: if (tab.canWrite()) tab.item.fontFamily = tab.fonts[index]
    }

    PropertyLabel { text: qsTr("Font Size"); enabled: tab.nameShown }
    SlideFloatControl {
        id: fontSizeSlide
        objectName: "fontSizeSlide"
        enabled: tab.nameShown
        minimum: 0.5
        maximum: 1000
        decimals: 1
        speedMultiplier: 0.25
        dimensionString: "pt"
        undoString: "Change Font Size"
        onSlideValueChanged: {
            if (tab.canWrite() && value !== 0 && tab.item.fontPointSize !== value)
                tab.item.fontPointSize = value;
        }
    }
    Binding { target: fontSizeSlide; property: "value"; value: tab.isContactSheet ? tab.item.fontPointSize : 0 }

    PropertyLabel { text: qsTr("Font Color"); enabled: tab.nameShown }
    ColorSelector {
        id: fontColorSelector
        objectName: "fontColorSelector"
        enabled: tab.nameShown
        onColorAccepted: tab.setSwatch(tab.kFontColor, color)
    }
    Binding {
        target: fontColorSelector
        property: "color"
        value: tab.isContactSheet && tab.itemState ? tab.itemState.effectiveFontColor : "black"
    }

    PropertyLabel { text: qsTr("Border Width") }
    SlideFloatControl {
        id: borderWidthSlide
        objectName: "borderWidthSlide"
        minimum: 0
        maximum: 100
        decimals: 1
        speedMultiplier: 0.25
        dimensionString: "px"
        undoString: "Change Border Width"
        onSlideValueChanged: if (tab.canWrite() && tab.item.borderWidth !== value) tab.item.borderWidth = value
    }
    Binding { target: borderWidthSlide; property: "value"; value: tab.isContactSheet ? tab.item.borderWidth : 0 }

    PropertyLabel { text: qsTr("Border Color") }
    ColorSelector {
        id: borderColorSelector
        objectName: "borderColorSelector"
        onColorAccepted: tab.setSwatch(tab.kBorderColor, color)
    }
    Binding {
        target: borderColorSelector
        property: "color"
        value: tab.isContactSheet && tab.itemState ? tab.itemState.effectiveBorderColor : "black"
    }

    Item { Layout.columnSpan: 2; Layout.fillHeight: true }
}
