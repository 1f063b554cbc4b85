import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Private 1.0
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Scripts 2.0
import "ResourceTreeView.js" as Manager

// An indented tree of resources with optional thumbnails.
ScrollView {
    id: view
    property var selectedHandles: []
    property var model: null
    property var rootHandlePtr: null
    property string rootNodeName: "root"
    property bool isTypeColumnVisible: true
    property bool isRootNodeVisible: true
    property bool showThumbnails: false
    property string nameFilter
    property var resourceFilter: BrookholdHelper.createResourceFilterPtr()
    property var rootHandle: null
    property bool multiSelection: false
    readonly property int repositoryType: ResourceTypes.Repository
    readonly property bool expanded: adaptor.count > 1 || !isRootNodeVisible
    readonly property var gridManager: Manager
    signal requestNodeRename(var resourceHandle, string newStringIdentifier)

    horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff
    verticalScrollBarPolicy: Qt.ScrollBarAlwaysOff
    height: rows.contentHeight

    function rebuild() {
        if (!rootHandlePtr || !resourceFilter) {
            model = null;
            return;
        }
        resourceFilter.showEmbedded = true;
        resourceFilter.showLinked = true;
        var created = BrookholdHelper.createResourceTreeModel(rootHandlePtr, resourceFilter);
        if (created && nameFilter !== "")
            created.setFilterWildcard("*" + nameFilter + "*");
        model = created;
    }
    function isSelected(handle) {
        return Manager.indexOfHandle(selectedHandles, handle) >= 0;
    }
    onRootHandlePtrChanged: rebuild()
    onNameFilterChanged: if (model) model.setFilterWildcard(nameFilter === "" ? "" : "*" + nameFilter + "*")
    Component.onCompleted: {
        Manager.setView(view);
        rebuild();
    }


    resources: [
        TreeModelAdaptor {
            id: adaptor
            model: view.model
        }
    ]

    ListView {
        id: rows
        objectName: "treeRows"
        model: adaptor
        interactive: false
        delegate: Item {
            id: row
            readonly property int depth: model["_q_TreeView_ItemDepth"]
            readonly property bool nodeExpanded: model["_q_TreeView_ItemExpanded"]
            readonly property var modelIndex: model["_q_TreeView_ModelIndex"]
            readonly property bool hasChildren: model["_q_TreeView_HasChildren"]
            readonly property var nodeHandle: model.handle
            readonly property var nodeHandlePtr: model.handlePtr
            readonly property int targetTypeInt: model.targetTypeInt !== undefined ? model.targetTypeInt : 0
            readonly property bool selected: view.isSelected(model.handlePtr)
            property bool renaming: false
            visible: view.isRootNodeVisible || depth > 0
            width: rows.width
            height: visible ? (view.showThumbnails ? Style.thumbsListItemHeight : 0) + Style.thumbsListTitleBarHeight : 0

            function getResourceHandlePtr() {
                return model.handlePtr;
            }

            Text {
                id: disclosure
                objectName: "treeRowDisclosure"
                x: (view.isRootNodeVisible ? row.depth : row.depth - 1) * 20
                width: 14
                anchors.bottom: parent.bottom
                text: row.hasChildren ? (row.nodeExpanded ? "\u25be" : "\u25b8") : ""
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        if (row.nodeExpanded)
                            adaptor.collapse(row.modelIndex);
                        else
                            adaptor.expand(row.modelIndex);
                        if (view.model && view.model.setExpanded)
                            view.model.setExpanded(row.modelIndex, !row.nodeExpanded);
                    }
                }
            }
            // What a drag of the row carries: its name, and the row itself
            // as the source that hands out the handle.
            Rectangle {
                id: dragBox
                objectName: "treeRowDrag"
                visible: Drag.active
                z: 1
                width: dragName.width + 8
                height: dragName.height + 4
                color: "#eeeeee"
                border.color: Style.mainBorderColor
                Drag.active: barArea.drag.active
                Drag.source: row
                Drag.hotSpot.x: 0
                Drag.hotSpot.y: 0
                Drag.keys: row.targetTypeInt === view.repositoryType
                           ? ["Hueloom/ResourceHandle", "Hueloom/ResourceHandle/Repository"] : ["Hueloom/ResourceHandle"]
                Text {
                    id: dragName
                    x: 4
                    y: 2
                    text: model.shortName !== undefined ? model.shortName : ""
                    font.pixelSize: Style.smallFontPixelSize
                }
            }
            IconImage {
                visible: view.showThumbnails
                x: disclosure.x + disclosure.width
                width: Style.thumbsListItemHeight
                height: visible ? Style.thumbsListItemHeight : 0
                icon: model.decoration
                fillMode: IconImage.PreserveAspectFitNoGrow
            }
            Rectangle {
                id: nameBar
                objectName: "treeRowName"
                x: disclosure.x + disclosure.width
                anchors.bottom: parent.bottom
                width: parent.width - x
                height: Style.thumbsListTitleBarHeight
                color: row.selected ? (barArea.containsMouse ? Style.documentsSelectedHoveredColor : Style.documentsSelectedColor)
                                    : barArea.containsMouse ? Style.documentsHoveredColor : "transparent"
                Text {
                    visible: !row.renaming
                    anchors.verticalCenter: parent.verticalCenter
                    x: Style.smallerMarginsAndSpacing
                    text: row.depth === 0 && view.rootNodeName !== "" && !model.shortName ? view.rootNodeName : model.shortName
                    font.pixelSize: Style.smallFontPixelSize
                    font.bold: row.selected
                    color: row.selected ? "black" : "#303030"
                }
                Text {
                    visible: view.isTypeColumnVisible
                    anchors.right: parent.right
                    anchors.rightMargin: Style.smallerMarginsAndSpacing
                    anchors.verticalCenter: parent.verticalCenter
                    text: model.typeName !== undefined ? model.typeName : ""
                    font.pixelSize: Style.smallFontPixelSize
                }
                TextFieldStyled {
                    id: renameField
                    visible: row.renaming
                    anchors.fill: parent
                    validator: RegExpValidator { regExp: /[^\n\r]*/ }
                    onAccepted: {
                        row.renaming = false;
                        var extension = QtHelper.fileGetExtension(model.shortName);
                        Manager.requestNodeRename(model.handle, text + "." + extension);
                    }
                    onActiveFocusChanged: if (!activeFocus) row.renaming = false
                }
                MouseArea {
                    id: barArea
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: !row.renaming
                    drag.target: dragBox
                    drag.smoothed: false
                    onPressed: {
                        var start = mapToItem(row, mouse.x, mouse.y);
                        dragBox.x = start.x;
                        dragBox.y = start.y;
                    }
                    onReleased: {
                        if (dragBox.Drag.active)
                            dragBox.Drag.drop();
                    }
                    onClicked: Manager.onItemClicked(row, !(mouse.modifiers & (Qt.ControlModifier | Qt.ShiftModifier)))
                    onDoubleClicked: {
                        row.renaming = true;
                        renameField.text = QtHelper.fileGetBaseName(model.shortName);
                        renameField.forceActiveFocus();
                    }
                }
            }
        }
    }
}
