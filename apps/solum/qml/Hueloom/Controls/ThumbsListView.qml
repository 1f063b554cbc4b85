import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0

// A vertical list of large thumbnails with a name bar each, reordered by drag.
Item {
    id: view
    property alias currentIndex: list.currentIndex
    property alias list: list
    property var listModel: []
    property var undoStack: null
    property real staticListItemHeight: Style.thumbsListItemHeight
    property real titleBarHeight: Style.thumbsListTitleBarHeight
    property bool allowLocking: true
    property bool allowRenaming: true
    property bool allowHiding: true
    property string blankListText
    property string searchString
    property string dragNdropKey: "Hueloom/ThumbsListItem"
    property int dropIndex: -1
    signal itemClicked(var modelData)
    signal itemDoubleClicked(var modelData)
    signal itemRenamed(var modelData, string newName)
    signal moveItem(int fromIndex, int toIndex)

    width: parent ? parent.width : 0
    height: Math.min(list.contentHeight, Style.thumbsListMaximumHeight) || (blankText.visible ? blankText.height : 0)

    function setCurrentIndex(index) {
        list.currentIndex = index;
        list.positionViewAtIndex(index, ListView.Contain);
    }
    function matches(data) {
        return searchString === "" || String(data.name).toLowerCase().indexOf(searchString.toLowerCase()) >= 0;
    }

    // The row an entry dropped at the pointer would take: before the entry
    // under it in its upper half, after it in its lower half.
    function insertionAt(y) {
        var at = list.indexAt(list.width / 2, y + list.contentY);
        if (at < 0)
            return y + list.contentY < 0 ? 0 : listModel.length;
        var entry = list.itemAtIndex(at);
        var local = y + list.contentY - entry.y;
        return local < entry.height / 2 ? at : at + 1;
    }
    function indicatorY(insertion) {
        if (!listModel || listModel.length === 0)
            return 0;
        var entry = list.itemAtIndex(Math.min(insertion, listModel.length - 1));
        if (!entry)
            return 0;
        return (insertion < listModel.length ? entry.y : entry.y + entry.height) - list.contentY;
    }
    // Near an edge the list scrolls towards it, faster the closer the pointer.
    function edgeScrollStep(y) {
        var edge = 50;
        if (y < edge)
            return -Math.ceil(10 * (edge - Math.max(y, 0)) / edge);
        if (y > list.height - edge)
            return Math.ceil(10 * (edge - Math.max(list.height - y, 0)) / edge);
        return 0;
    }

    Text {
        id: blankText
        objectName: "blankText"
        visible: !view.listModel || view.listModel.length === 0
        anchors.centerIn: parent
        text: qsTr(view.blankListText)
        font.pixelSize: Style.smallFontPixelSize
    }

    ListView {
        id: list
        objectName: "thumbsList"
        anchors.fill: parent
        clip: true
        model: view.listModel
        delegate: Item {
            id: entry
            readonly property bool shown: view.matches(modelData)
            property bool renaming: false
            width: list.width
            height: shown ? view.staticListItemHeight + view.titleBarHeight : 0
            visible: shown
            Rectangle {
                anchors.fill: parent
                color: Style.thumbsListBackgroundColor
                border.width: index === list.currentIndex ? 2 : 0
                border.color: Style.mainHighlightColor
            }
            IconImage {
                objectName: "thumbsListThumb"
                width: parent.width
                height: view.staticListItemHeight
                icon: modelData.thumbnail
                fillMode: IconImage.PreserveAspectFitNoGrow
            }
            Rectangle {
                id: titleBar
                y: view.staticListItemHeight
                width: parent.width
                height: view.titleBarHeight
                color: index === list.currentIndex ? Style.thumbsListTitleBarColor : Style.thumbsListTitleBarInactiveColor
                Text {
                    objectName: "thumbsListName"
                    visible: !entry.renaming
                    x: Style.thumbsListTitleBarTextLeftMargin
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.name
                    font.pixelSize: Style.thumbsListTitleBarFontPixelSize
                    color: index === list.currentIndex ? Style.thumbsListTitleBarCurrentTextColor : Style.thumbsListTitleBarTextColor
                }
                TextFieldStyled {
                    id: nameField
                    visible: entry.renaming
                    anchors.fill: parent
                    maximumLength: Style.thumbsListTitleBarTextMaxLength
                    onAccepted: {
                        entry.renaming = false;
                        if (text !== modelData.name)
                            view.itemRenamed(modelData, text);
                    }
                    onActiveFocusChanged: if (!activeFocus) entry.renaming = false
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Style.smallerMarginsAndSpacing
                    Text {
                        visible: view.allowLocking
                        text: modelData.isLocked ? "\u25a0" : "\u25a1"
                        font.pixelSize: Style.smallFontPixelSize
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                if (typeof canvasViewer !== "undefined" && canvasViewer && canvasViewer.itemsManager)
                                    canvasViewer.itemsManager.deselectAll();
                                modelData.isLocked = !modelData.isLocked;
                            }
                        }
                    }
                    Text {
                        visible: view.allowHiding
                        text: modelData.isHidden ? "\u25cc" : "\u25c9"
                        font.pixelSize: Style.smallFontPixelSize
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                if (view.undoStack)
                                    view.undoStack.setProperty(modelData, "isHidden", !modelData.isHidden, qsTr("Visible Changed"));
                                else
                                    modelData.isHidden = !modelData.isHidden;
                            }
                        }
                    }
                }
            }
            MouseArea {
                id: thumbArea
                objectName: "thumbsListEntryArea"
                anchors.fill: parent
                anchors.bottomMargin: view.titleBarHeight
                // A press and move drags the entry rather than flicking the list.
                preventStealing: true
                drag.target: dragThumb
                drag.threshold: 4
                // The thumbnail stays centred on the pointer from the first move.
                drag.smoothed: false
                drag.onActiveChanged: dragThumb.dragging = drag.active
                onPressed: {
                    var start = mapToItem(view, mouse.x, mouse.y);
                    dragThumb.fromIndex = index;
                    dragThumb.icon = modelData.thumbnail;
                    dragThumb.Drag.keys = [view.dragNdropKey, String(index)];
                    dragThumb.x = start.x - dragThumb.width / 2;
                    dragThumb.y = start.y - dragThumb.height / 2;
                }
                onReleased: {
                    if (dragThumb.Drag.active)
                        dragThumb.Drag.drop();
                }
                onClicked: {
                    view.setCurrentIndex(index);
                    view.itemClicked(modelData);
                }
                onDoubleClicked: view.itemDoubleClicked(modelData)
            }
            MouseArea {
                anchors.fill: titleBar
                anchors.rightMargin: 40
                onClicked: {
                    view.setCurrentIndex(index);
                    view.itemClicked(modelData);
                }
                onDoubleClicked: {
                    if (!modelData.isLocked && view.allowRenaming) {
                        entry.renaming = true;
                        nameField.text = modelData.name;
                        nameField.forceActiveFocus();
                    }
                }
            }
        }
    }
    IconImage {
        id: dragThumb
        objectName: "thumbsListDrag"
        property int fromIndex: -1
        width: 100
        height: 75
        z: 2
        visible: Drag.active
        fillMode: IconImage.PreserveAspectFitNoGrow
        Drag.active: dragging
        Drag.source: view
        Drag.hotSpot.x: width / 2
        Drag.hotSpot.y: height / 2
        property bool dragging: false
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.color: Style.mainHighlightColor
        }
    }
    Rectangle {
        id: dropIndicator
        objectName: "thumbsListDropIndicator"
        visible: listDrop.containsDrag
        width: list.width
        height: 2
        color: Style.mainHighlightColor
        y: Math.max(0, Math.min(list.height - height, view.indicatorY(listDrop.insertion) - height / 2))
        z: 1
    }
    DropArea {
        id: listDrop
        property real pointerY: 0
        property int insertion: -1
        anchors.fill: list
        keys: [view.dragNdropKey]
        onEntered: {
            pointerY = drag.y;
            insertion = view.insertionAt(drag.y);
        }
        onPositionChanged: {
            pointerY = drag.y;
            insertion = view.insertionAt(drag.y);
        }
        onDropped: {
            var from = drop.source === view ? dragThumb.fromIndex : -1;
            var insertAt = view.insertionAt(drop.y);
            // The index the entry ends at once the others closed up.
            var to = from >= 0 && insertAt > from ? insertAt - 1 : insertAt;
            if (from < 0 || to === from)
                return;
            moveTimer.from = from;
            moveTimer.to = to;
            moveTimer.restart();
        }
    }
    Timer {
        id: scrollTimer
        objectName: "thumbsListScrollTimer"
        interval: 50
        repeat: true
        running: listDrop.containsDrag
        onTriggered: {
            var step = view.edgeScrollStep(listDrop.pointerY);
            if (step === 0)
                return;
            var top = list.originY;
            var bottom = Math.max(top, list.originY + list.contentHeight - list.height);
            list.contentY = Math.max(top, Math.min(bottom, list.contentY + step));
            listDrop.insertion = view.insertionAt(listDrop.pointerY);
        }
    }
    // The move goes out a tick after the drop, once the drag has let go of
    // the entry it came from.
    Timer {
        id: moveTimer
        property int from: -1
        property int to: -1
        interval: 50
        onTriggered: view.moveItem(from, to)
    }
}
