import QtQuick 2.5
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Canvas 2.0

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

    columns: 2
    columnSpacing: Style.genericMarginsAndSpacing
    rowSpacing: Style.propertyRowSpacing
    enabled: !!item && !item.isLocked

    function detachFromItem() {
        itemState = null;
        item = null;
        fontFields.fill();
    }
    onItemStateChanged: {
        updating = true;
        item = itemState ? itemState.owningObject : null;
        fontFields.fill();
        updating = false;
    }
    function canWrite() { return isContactSheet && !!itemState && !updating }

    function setSwatch(point, color) {
        if (!canWrite())
            return;
        CanvasHelper.setWorkingColor(item, point, color);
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
            // The sheets and groups holding the contact sheet are refused
            // by the item itself, so they are no pick.
            accepts: function (candidate, part) {
                return candidate.objectType !== "Hueloom::Canvas::ContactSheetItem"
                        && !(tab.item && tab.item.isChildOfRecurent(candidate));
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

    FontFields {
        id: fontFields
        tab: tab
        item: tab.isContactSheet ? tab.item : null
        fieldsEnabled: tab.nameShown
        familyObjectName: "fontCombo"
        sizeObjectName: "fontSizeSlide"
    }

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
