import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0
import Hueloom.Controls 2.0

// One performance counter as a graph with its numbers.
Rectangle {
    id: panel
    property var autoColors: ["green", "red", "orange", "blue"]
    property bool autoColor: true
    property alias graphColor: graph.color
    property alias perfCounterId: graph.perfCounterId
    readonly property var counter: graph.perfCounter
    property bool settingAutoColor: false

    color: "#AAFFFFFF"
    border.color: Style.mainBorderColor
    implicitWidth: graph.width + 4 * Style.genericMarginsAndSpacing
    implicitHeight: content.height + 2 * Style.smallerMarginsAndSpacing
    width: implicitWidth
    height: implicitHeight

    function number(v) {
        return Number(v || 0).toFixed(2);
    }
    function units() {
        return counter ? " " + counter.units : "";
    }
    function counterName(id) {
        var found = PerfCounterManager.findPerfCounter(id);
        if (found)
            QtHelper.changeOwnershipToCpp(found);
        return found ? found.name : id;
    }
    function updateAutoColor() {
        if (!autoColor || !parent)
            return;
        var position = 0;
        for (var i = 0; i < parent.children.length; ++i) {
            if (parent.children[i] === panel)
                break;
            if (parent.children[i].autoColors !== undefined)
                ++position;
        }
        settingAutoColor = true;
        graph.color = autoColors[position % 4];
        settingAutoColor = false;
    }
    onAutoColorChanged: updateAutoColor()
    onGraphColorChanged: if (!settingAutoColor) autoColor = false
    Component.onCompleted: updateAutoColor()
    Connections {
        target: panel.parent
        function onChildrenChanged() { panel.updateAutoColor(); }
    }

    Column {
        id: content
        x: 2 * Style.genericMarginsAndSpacing
        y: Style.smallerMarginsAndSpacing
        spacing: 2
        Text {
            objectName: "title"
            text: panel.counterName(panel.perfCounterId) + " v"
            font.pixelSize: Style.smallFontPixelSize
            font.bold: true
            MouseArea {
                anchors.fill: parent
                onClicked: menu.popup()
            }
        }
        Item {
            width: graph.width
            height: maxText.height
            Text { text: panel.number(panel.counter ? panel.counter.maxDisplay : 0); font.pixelSize: Style.smallFontPixelSize }
            Text {
                id: maxText
                objectName: "maxText"
                anchors.right: parent.right
                text: "max: " + panel.number(panel.counter ? panel.counter.maxSample : 0) + panel.units()
                font.pixelSize: Style.smallFontPixelSize
            }
        }
        PerfCounterGraph {
            id: graph
            objectName: "graph"
            width: 200
            height: 100
            Text {
                objectName: "meanText"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                text: "mean: " + panel.number(panel.counter ? panel.counter.meanSample : 0) + panel.units()
                font.pixelSize: Style.smallFontPixelSize
            }
        }
        Item {
            width: graph.width
            height: minText.height
            Text { text: panel.number(panel.counter ? panel.counter.minDisplay : 0); font.pixelSize: Style.smallFontPixelSize }
            Text {
                id: minText
                objectName: "minText"
                anchors.right: parent.right
                text: "min: " + panel.number(panel.counter ? panel.counter.minSample : 0) + panel.units()
                font.pixelSize: Style.smallFontPixelSize
            }
        }
    }

    PropertyButton {
        objectName: "closeButton"
        anchors.top: parent.top
        anchors.right: parent.right
        isFlat: true
        text: "\u00d7"
        opacity: containsMouse ? 1.0 : 0.5
        onClicked: panel.destroy()
    }

    Menu {
        id: menu
        Instantiator {
            model: PerfCounterManager.perfCounterIds
            MenuItem {
                text: panel.counterName(modelData)
                onTriggered: panel.perfCounterId = modelData
            }
            onObjectAdded: menu.insertItem(index, object)
            onObjectRemoved: menu.removeItem(object)
        }
    }
}
