import QtQuick 2.5
import Hueloom 2.0

// The choice of what a dropped or inserted resource becomes, shown at the
// drop point over the whole window.
Item {
    id: menu
    property var targetItem: null
    property var targetPos: null
    property var targetPosition: null
    property var sourceHandlePtrs: []
    property var sourceTypes: []
    property var resourceHandle: null
    property var resourceTypes: []
    property var resultHandler: null
    property var options: []
    property string currentAction: ""
    readonly property alias popup: popup
    readonly property var entries: [
        { "key": "add", "text": qsTr("Add Variant") },
        { "key": "create_slx", "text": qsTr("New Hueloom Item") },
        { "key": "create_image", "text": qsTr("New Image Item") },
        { "key": "create_palette", "text": qsTr("New Palette Item") },
        { "key": "create_table", "text": qsTr("New Table Item") },
        { "key": "create_txt", "text": qsTr("New Text Item") },
        { "key": "cancel", "text": qsTr("Cancel") }
    ]

    anchors.fill: parent
    visible: false
    z: 100001

    onOptionsChanged: rebuildModel(options)

    function rebuildModel(fields) {
        listModel.clear();
        for (var i = 0; i < entries.length; ++i) {
            if (fields && fields.indexOf(entries[i].key) >= 0)
                listModel.append({ "key": entries[i].key, "text": entries[i].text });
        }
        currentAction = listModel.count > 0 ? listModel.get(0).key : "";
    }
    function showDelayed(fields) {
        rebuildModel(fields);
        delay.restart();
    }
    function showMenu(fields) {
        delay.stop();
        rebuildModel(fields);
        visible = true;
    }
    function isShowPending() { return delay.running; }
    function hideMenu() {
        delay.stop();
        visible = false;
    }
    function setPosition(x, y) {
        popup.x = x;
        popup.y = y;
    }
    // Window coordinates during a drag.
    function handleMouse(point) {
        var d = Style.importMenuHideDistance;
        if (point.x < popup.x - d || point.x > popup.x + popup.width + d || point.y < popup.y - d
                || point.y > popup.y + popup.height + d) {
            hideMenu();
            return;
        }
        var local = list.mapFromItem(null, point.x, point.y);
        var index = list.indexAt(local.x, local.y);
        if (index >= 0)
            currentAction = listModel.get(index).key;
    }

    Timer {
        id: delay
        interval: 500
        onTriggered: menu.visible = true
    }
    ListModel { id: listModel }

    Rectangle {
        id: popup
        objectName: "importMenuPopup"
        width: Style.importMenuWidth
        height: list.contentHeight + 2 * radius
        color: Style.popoverColor
        border.color: Style.popoverBorderColor
        radius: Style.popoverCornerRadius
        ListView {
            id: list
            anchors.fill: parent
            anchors.topMargin: popup.radius
            anchors.bottomMargin: popup.radius
            interactive: false
            model: listModel
            delegate: Rectangle {
                width: list.width
                height: Style.toolbarButtonSize
                color: model.key === menu.currentAction ? Style.toolbarHighlightColor : "transparent"
                Text {
                    anchors { left: parent.left; leftMargin: Style.genericMarginsAndSpacing; verticalCenter: parent.verticalCenter }
                    text: model.text
                    font.pixelSize: Style.smallFontPixelSize
                }
                MouseArea {
                    objectName: "importMenuEntry_" + model.key
                    anchors.fill: parent
                    onClicked: {
                        if (!menu.resultHandler)
                            return;
                        menu.currentAction = model.key;
                        menu.resultHandler.handleImportMenuResult(menu);
                    }
                }
            }
        }
    }
}
