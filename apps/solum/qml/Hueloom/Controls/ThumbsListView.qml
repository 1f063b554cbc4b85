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
                anchors.fill: parent
                anchors.bottomMargin: view.titleBarHeight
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
}
