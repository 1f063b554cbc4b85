import QtQuick 2.5
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Controls 2.0

// Anchors tab: the item's edge anchors by name, and the current one's edges,
// target and offset.
Item {
    id: tab
    property var itemState: null
    property var item: null
    property var controller: null
    property var canvasViewer: null
    property bool updating: false
    property int currentIndex: -1

    readonly property var anchorList: item ? item.edgeAnchorsObj : []
    readonly property var currentAnchor: currentIndex >= 0 && currentIndex < anchorList.length ? anchorList[currentIndex] : null

    enabled: !!item && !item.isLocked

    function edgeName(edge) {
        switch (edge) {
        case 1: return qsTr("Top");
        case 2: return qsTr("Bottom");
        case 3: return qsTr("Right");
        case 4: return qsTr("Left");
        }
        return qsTr("Undefined");
    }
    function detachFromItem() {
        itemState = null;
        item = null;
        currentIndex = -1;
    }
    onItemStateChanged: {
        updating = true;
        item = itemState ? itemState.owningObject : null;
        currentIndex = anchorList.length > 0 ? 0 : -1;
        updating = false;
    }
    onAnchorListChanged: {
        if (currentIndex >= anchorList.length || (currentIndex < 0 && anchorList.length > 0))
            currentIndex = anchorList.length > 0 ? Math.min(Math.max(currentIndex, 0), anchorList.length - 1) : -1;
    }
    function removeCurrent() {
        if (!item || !currentAnchor || updating)
            return;
        item.removeEdgeAnchor(currentAnchor.edge);
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Style.propertyRowSpacing
        ListView {
            id: list
            objectName: "anchorsList"
            Layout.fillWidth: true
            Layout.preferredHeight: tab.height * 0.3
            clip: true
            model: tab.anchorList
            currentIndex: tab.currentIndex
            delegate: TextInput {
                width: list.width
                text: modelData.name
                font.bold: index === tab.currentIndex
                font.pixelSize: Style.propertyLabelFontPixelSize
                color: Style.propertyLabelColor
                onTextChanged: if (!tab.updating && modelData.name !== text) modelData.name = text
                onActiveFocusChanged: if (activeFocus) tab.currentIndex = index
                MouseArea {
                    anchors.fill: parent
                    onPressed: { tab.currentIndex = index; mouse.accepted = false }
                }
            }
        }
        ObButton {
            objectName: "removeAnchorButton"
            text: "-"
            tooltip: qsTr("Remove selected anchor")
            visible: tab.anchorList.length > 0
            onClicked: tab.removeCurrent()
        }
        GridLayout {
            columns: 2
            columnSpacing: Style.genericMarginsAndSpacing
            rowSpacing: Style.propertyRowSpacing
            visible: !!tab.currentAnchor
            PropertyLabel { text: qsTr("Edge") }
            PropertyLabel { objectName: "edgeLabel"; text: tab.currentAnchor ? tab.edgeName(tab.currentAnchor.edge) : "" }
            PropertyLabel { text: qsTr("Target Edge") }
            PropertyLabel {
                objectName: "targetEdgeLabel"
                text: tab.currentAnchor ? tab.edgeName(tab.currentAnchor.targetEdge) : ""
            }
            PropertyLabel { text: qsTr("Target Item") }
            PropertyLabel {
                objectName: "targetItemLabel"
                text: tab.currentAnchor && tab.currentAnchor.targetItem ? tab.currentAnchor.targetItem.name : ""
            }
            PropertyLabel { text: qsTr("Offset") }
            SlideFloatControl {
                id: offsetSlide
                objectName: "offsetSlide"
                minimum: -100000
                maximum: 100000
                speedMultiplier: 0.01
                dimensionString: "px"
                undoString: "Change Offset"
                onSlideValueChanged: if (tab.currentAnchor && !tab.updating) tab.currentAnchor.offset = value
            }
            Binding { target: offsetSlide; property: "value"; value: tab.currentAnchor ? tab.currentAnchor.offset : 0 }
        }
        Item { Layout.fillHeight: true }
    }
}
