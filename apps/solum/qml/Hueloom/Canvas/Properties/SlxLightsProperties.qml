import QtQuick 2.5
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Controls.Brookhold 2.0
import Hueloom.Scripts 2.0

// Lighting tab: the looks of the 3D project the state shows; the selected
// cell is the state's look.
ColumnLayout {
    id: tab
    property var itemState: null
    property var item: null
    property var controller: null
    property var canvasViewer: null
    property bool updating: false
    signal editVariantRequest()

    readonly property bool is3d: !!item && item.objectType === "Hueloom::Canvas::SlxItem"
    property var rootHandle: null
    property var filter: null
    property string selectedId: ""

    spacing: Style.propertyRowSpacing
    enabled: !!item && !item.isLocked

    function detachFromItem() {
        itemState = null;
        item = null;
        refresh();
    }
    onItemStateChanged: {
        updating = true;
        item = itemState ? itemState.owningObject : null;
        refresh();
        updating = false;
    }
    function canWrite() { return is3d && !!itemState && !updating }
    function handleId(handle) {
        var pointer = ResourceUtils.handlePtr(handle);
        return pointer ? pointer.stringIdentifier : "";
    }
    function refresh() {
        var wasUpdating = updating;
        updating = true;
        var project = is3d && itemState ? ResourceUtils.handlePtr(itemState.source.variant) : null;
        rootHandle = project && project.isValid() ? project : null;
        filter = is3d && itemState ? itemState.looks.filterPtr : null;
        selectedId = is3d && itemState ? handleId(itemState.looks.variant) : "";
        looksView.selectedIds = selectedId !== "" ? [selectedId] : [];
        updating = wasUpdating;
    }
    Connections {
        target: tab.is3d ? tab.itemState : null
        ignoreUnknownSignals: true
        function onProjectChanged() { tab.refresh() }
        function onLookChanged() { tab.refresh() }
    }
    onVisibleChanged: if (visible) looks.gridManager.setView(looksView)

    function lookChosen(ids) {
        if (updating || !canWrite())
            return;
        if (ids.length === 0) {
            refresh();
            return;
        }
        if (ids[0] === selectedId)
            return;
        var stack = controller && controller.undoStack ? controller.undoStack : null;
        if (stack)
            stack.beginMacro(qsTr("Select Look"));
        itemState.looks.variant = BrookholdHelper.createResourceHandle(ids[0]);
        if (stack)
            stack.endMacro();
    }

    ObButton {
        objectName: "editItemButton"
        text: qsTr("Edit Item")
        tooltip: qsTr("Open the active variant for editing")
        onClicked: tab.editVariantRequest()
    }
    // What the shared grid manager asks of the view it serves.
    Item {
        id: looksView
        Layout.fillWidth: true
        Layout.fillHeight: true
        property var selectedIds: []
        property bool multiSelection: false
        signal itemDoubleClicked(var node)
        signal requestNodeRename(var resourceHandle, string newStringIdentifier)
        onSelectedIdsChanged: {
            looks.gridManager.updateSelectedGroup();
            tab.lookChosen(selectedIds);
        }
        Flickable {
            anchors.fill: parent
            contentHeight: looks.height
            clip: true
            ResourceLeavesView {
                id: looks
                objectName: "looksView"
                width: parent.width
                gridManager: ResourceLeavesViewJs
                rootHandlePtr: tab.rootHandle
                resourceFilter: tab.filter
                recursive: true
                variantFilter: true
                dragEnabled: false
                cellWidth: Math.floor(width / 3)
                cellHeight: cellWidth
            }
        }
    }
}
