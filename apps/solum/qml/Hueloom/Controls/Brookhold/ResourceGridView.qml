import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Scripts 2.0
import "ResourceGridView.js" as Manager

// A folder hierarchy as nested, collapsible groups of resource grids.
Flickable {
    id: view
    property var selectedIds: []
    property var model: null
    property var rootHandlePtr: null
    property var resourceFilter: null
    property bool shouldCreateModelWithNullItem: false
    property bool dragEnabled: false
    property bool rootsSelectable: false
    property bool multiSelection: false
    property bool itemsRemovable: false
    property bool showTargetNames: false
    property real scrollbarWidth: Style.scrollbarBigWidth
    property real cellWidth: Style.sourceBrowserCellWidth
    property real cellHeight: Style.sourceBrowserCellHeight
    property var tooltipWindow: null
    property var allowNodeRename: null
    // The root group's title when the root resource has no name of its own.
    property string unnamedRootTitle: ""
    readonly property var gridManager: Manager
    property var folders: []
    signal requestNodeRename(var resourceHandle, string newStringIdentifier)
    signal relink(var resourceHandlePtr)
    signal removeRequest(var handlePtr)
    signal itemDoubleClicked(var node)

    flickableDirection: Flickable.VerticalFlick
    contentHeight: content.height
    clip: true

    // The model outlives the view (and a rebuild's replacement): its later
    // rows must not reach a view that is gone.
    function releaseModel() {
        if (model) {
            model.rowsInserted.disconnect(collectFolders);
            model.rowsRemoved.disconnect(collectFolders);
        }
    }
    function rebuild() {
        releaseModel();
        if (!rootHandlePtr || !resourceFilter) {
            model = null;
            folders = [];
            return;
        }
        var filter = BrookholdHelper.createResourceFilterArgsPtr([ResourceTypes.Directory, ResourceTypes.Repository],
                                                                 resourceFilter.showEmbedded);
        filter.showLinked = resourceFilter.showLinked;
        model = BrookholdHelper.createResourceTreeModel(rootHandlePtr, filter);
        if (model) {
            model.rowsInserted.connect(collectFolders);
            model.rowsRemoved.connect(collectFolders);
        }
        collectFolders();
    }
    // One group per child folder of the root, named by its path; each shows
    // its subtree, so every resource appears once.
    readonly property int kShortNameRole: 261
    readonly property int kShortTargetNameRole: 262
    readonly property int kHandlePtrRole: 264
    function collectFolders() {
        var list = [];
        if (model && model.rowCount() > 0) {
            var top = model.data(model.index(0, 0), kHandlePtrRole);
            var rootId = rootHandlePtr ? rootHandlePtr.stringIdentifier : "";
            var rootIndex = model.rowCount() === 1 && top && top.stringIdentifier === rootId ? model.index(0, 0)
                                                                                              : model.index(-1, -1);
            var rootName = rootHandlePtr ? rootHandlePtr.name : "";
            for (var row = 0; row < model.rowCount(rootIndex); ++row) {
                var index = model.index(row, 0, rootIndex);
                var name = String(model.data(index, kShortTargetNameRole) || model.data(index, kShortNameRole));
                list.push({ "handlePtr": model.data(index, kHandlePtrRole), "pathName": rootName + " > " + name });
            }
        }
        folders = list;
    }

    Component.onCompleted: {
        Manager.setView(view);
        rebuild();
    }
    Component.onDestruction: releaseModel()
    onRootHandlePtrChanged: rebuild()
    onResourceFilterChanged: rebuild()
    onSelectedIdsChanged: Manager.updateSelectedGroup()

    Column {
        id: content
        width: view.width - view.scrollbarWidth
        ResourceGridNode {
            id: rootNode
            objectName: "gridRootNode"
            gridView: view
            isRootNode: true
            handlePtr: view.rootHandlePtr
            pathName: (view.rootHandlePtr ? view.rootHandlePtr.name : "") || view.unnamedRootTitle
            Component.onCompleted: Manager.addModel(rootNode)
        }
        Repeater {
            model: view.folders
            ResourceGridNode {
                gridView: view
                handlePtr: modelData.handlePtr
                pathName: modelData.pathName
            }
        }
    }
}
