import QtQuick 2.5
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Controls 2.0

// Group tab: visibility, position, rotation and uniform scale.
GridLayout {
    id: tab
    property var itemState: null
    property var item: null
    property var controller: null
    property var canvasViewer: null
    property bool singleItem: true
    property bool editScale: true
    property bool updating: false

    readonly property bool isLocked: !!item && item.isLocked
    property int anchorsRevision: 0
    readonly property bool hasHorizontalAnchors: hasAnchor(4, anchorsRevision) || hasAnchor(3, anchorsRevision)
    readonly property bool hasVerticalAnchors: hasAnchor(1, anchorsRevision) || hasAnchor(2, anchorsRevision)
    readonly property bool hasAnyAnchor: hasHorizontalAnchors || hasVerticalAnchors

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
    function setPosition() {
        if (canWrite())
            itemState.localTransform.position = Qt.vector2d(xSlide.value, ySlide.value);
    }

    PropertyLabel { text: qsTr("Visible") }
    SwitchStyled {
        id: visibleSwitch
        objectName: "groupVisibleSwitch"
        enabled: !tab.isLocked
        onClicked: if (tab.canWrite()) tab.item.isHidden = !checked
    }
    Binding { target: visibleSwitch; property: "checked"; value: !!tab.item && !tab.item.isHidden }

    PropertyLabel { text: qsTr("Position"); visible: tab.singleItem }
    RowLayout {
        visible: tab.singleItem
        Layout.fillWidth: true
        PropertyLabel { text: qsTr("X") }
        SlideFloatControl {
            id: xSlide
            objectName: "groupXSlide"
            Layout.fillWidth: true
            enabled: !tab.hasHorizontalAnchors
            minimum: -20000
            maximum: 20000
            speedMultiplier: 0.05
            dimensionString: "px"
            onSlideValueChanged: tab.setPosition()
        }
        PropertyLabel { text: qsTr("Y") }
        SlideFloatControl {
            id: ySlide
            objectName: "groupYSlide"
            Layout.fillWidth: true
            enabled: !tab.hasVerticalAnchors
            minimum: -20000
            maximum: 20000
            speedMultiplier: 0.05
            dimensionString: "px"
            onSlideValueChanged: tab.setPosition()
        }
    }
    Binding { target: xSlide; property: "value"; value: tab.itemState ? tab.itemState.localTransform.position.x : 0 }
    Binding { target: ySlide; property: "value"; value: tab.itemState ? tab.itemState.localTransform.position.y : 0 }

    PropertyLabel { text: qsTr("Rotation") }
    SlideFloatControl {
        id: rotationSlide
        objectName: "groupRotationSlide"
        enabled: !tab.hasAnyAnchor
        minimum: -360
        maximum: 360
        decimals: 1
        speedMultiplier: 0.25
        dimensionString: "\u00b0"
        onSlideValueChanged: if (tab.canWrite()) tab.itemState.localTransform.rotation = value
    }
    Binding { target: rotationSlide; property: "value"; value: tab.itemState ? tab.itemState.localTransform.rotation : 0 }

    PropertyLabel { text: qsTr("Scale"); visible: tab.editScale }
    SlideFloatControl {
        id: scaleSlide
        objectName: "groupScaleSlide"
        visible: tab.editScale
        enabled: !tab.hasAnyAnchor
        minimum: 0.1
        maximum: 100
        decimals: 2
        speedMultiplier: 0.15
        onSlideValueChanged: if (tab.canWrite()) tab.itemState.localTransform.scale = Qt.vector2d(value, value)
    }
    Binding { target: scaleSlide; property: "value"; value: tab.itemState ? tab.itemState.localTransform.scale.x : 1 }

    Item { Layout.columnSpan: 2; Layout.fillHeight: true }
}
