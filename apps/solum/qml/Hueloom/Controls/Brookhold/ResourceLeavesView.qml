import QtQuick 2.5
import QtQml.Models 2.2
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.UI 2.0

// A grid of the resources below one root.
GridView {
    id: view
    property var gridManager: null
    property var rootHandlePtr: null
    property bool showDirectories: parent && parent.showDirectories !== undefined ? parent.showDirectories : false
    property var resourceFilter: parent && parent.resourceFilter !== undefined ? parent.resourceFilter : null
    property bool recursive: false
    property bool variantFilter: false
    property bool dragEnabled: true
    property bool showTargetNames: false
    property bool shouldCreateModelWithNullItem: false
    property string nameFilter
    property string sortBy: "name"
    property Component nodeComponent: defaultNode
    property var tooltipWindow: null
    property var resourceModel: null
    readonly property int columns: Math.max(1, Math.floor(width / cellWidth))
    signal requestNodeRename(var resourceHandle, string newStringIdentifier)
    signal relink(var resourceHandlePtr)

    cellWidth: Style.sourceBrowserCellWidth
    cellHeight: Style.sourceBrowserCellHeight
    height: Math.ceil(count / columns) * cellHeight
    interactive: false

    function rebuild() {
        if (!rootHandlePtr || !resourceFilter) {
            resourceModel = null;
            return;
        }
        var model = BrookholdHelper.createResourceListModel(rootHandlePtr, resourceFilter, recursive, variantFilter,
                                                            shouldCreateModelWithNullItem);
        if (model) {
            model.showDirectories = showDirectories;
            model.setFilterWildcard(nameFilter === "" ? "" : "*" + nameFilter + "*");
            applySort(model);
        }
        resourceModel = model;
    }
    function applySort(model) {
        if (sortBy === "")
            return;
        model.sortRole = sortBy === "name" ? ResourceListModel.NameSortRole
                                           : sortBy === "targetName" ? ResourceListModel.TargetNameSortRole
                                                                     : ResourceListModel.TypeSortRole;
        model.sort(0);
    }
    function copyFilterFlags() {
        if (!resourceModel || !resourceFilter)
            return;
        var own = resourceModel.resourceFilter;
        own.resourceTypesInt = resourceFilter.resourceTypesInt;
        own.invertResourceType = resourceFilter.invertResourceType;
        own.showEmbedded = resourceFilter.showEmbedded;
        own.showLinked = resourceFilter.showLinked;
        own.showBrokenLinks = resourceFilter.showBrokenLinks;
    }

    Component.onCompleted: {
        rebuild();
        if (gridManager)
            gridManager.addModel(delegates);
    }
    Component.onDestruction: if (gridManager) gridManager.removeModel(delegates)
    onRootHandlePtrChanged: rebuild()
    onResourceFilterChanged: rebuild()
    onShouldCreateModelWithNullItemChanged: rebuild()
    onShowDirectoriesChanged: if (resourceModel) resourceModel.showDirectories = showDirectories
    onNameFilterChanged: if (resourceModel) resourceModel.setFilterWildcard(nameFilter === "" ? "" : "*" + nameFilter + "*")
    onSortByChanged: if (resourceModel) applySort(resourceModel)
    Connections {
        target: view.resourceFilter
        ignoreUnknownSignals: true
        function onRulesChanged() { view.rebuild(); }
        function onResourceTypesChanged() { view.copyFilterFlags(); }
        function onInvertResourceTypeChanged() { view.copyFilterFlags(); }
        function onShowEmbeddedChanged() { view.copyFilterFlags(); }
        function onShowLinkedChanged() { view.copyFilterFlags(); }
        function onShowBrokenLinksChanged() { view.copyFilterFlags(); }
    }

    model: DelegateModel {
        id: delegates
        readonly property alias selectedGroup: selectedGroup
        model: view.resourceModel
        groups: [DelegateModelGroup { id: selectedGroup; name: "selected" }]
        delegate: Loader {
            width: view.cellWidth
            height: view.cellHeight
            readonly property bool inSelected: DelegateModel.inSelected
            readonly property var nodeModel: model
            sourceComponent: view.nodeComponent
        }
    }

    Component {
        id: defaultNode
        ResourceLeavesNode {
            gridManager: view ? view.gridManager : null
            leavesView: view
        }
    }
}
