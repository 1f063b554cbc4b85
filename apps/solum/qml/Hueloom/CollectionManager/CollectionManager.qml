import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Controls.Brookhold 2.0
import Hueloom.Scripts 2.0

// Edits the resources grouped in one collection in place; "Save" writes it.
OberlineWindow {
    id: window
    objectName: "collectionManager"
    title: qsTr("Collection editor")
    color: "white"

    property var rootHandlePtr: Arguments && Arguments.ResourceHandle !== undefined
                                ? BrookholdHelper.getResourceHandlePtr(Arguments.ResourceHandle) : null
    property var selectedHandles: []
    // Everything but folders, links to other resources hidden.
    readonly property var resourceFilter: makeFilter()
    function makeFilter() {
        var filter = BrookholdHelper.createResourceFilterArgsPtr([ResourceTypes.Directory], false);
        filter.invertResourceType = true;
        filter.showLinked = false;
        return filter;
    }

    Component.onCompleted: {
        var ratio = WindowController ? WindowController.pixelRatio : 1.0;
        width = 800 * ratio;
        height = 600 * ratio;
        initialWidth = width;
        initialHeight = height;
    }

    function updateSelection() {
        var ids = view.selectedIds;
        var handles = [];
        for (var i = 0; ids && i < ids.length; ++i)
            handles.push(BrookholdHelper.createResourceHandlePtr(ids[i]));
        selectedHandles = handles;
    }
    // Where new entries go: the chosen group, or the collection itself.
    function targetGroup() {
        return ResourceUtils.getFirstDirectory(selectedHandles);
    }
    function targetOrRoot() {
        var target = targetGroup();
        return target ? target : rootHandlePtr;
    }

    SplitView {
        anchors.fill: parent
        orientation: Qt.Horizontal

        Item {
            id: leftPane
            width: window.width / 2
            Layout.minimumWidth: actions.implicitWidth + 2 * Style.smallerMarginsAndSpacing
            ResourceGridView {
                id: view
                objectName: "resourceView"
                anchors { left: parent.left; right: parent.right; top: parent.top; bottom: actions.top
                          margins: Style.smallerMarginsAndSpacing }
                rootHandlePtr: window.rootHandlePtr
                resourceFilter: window.resourceFilter
                rootsSelectable: true
                multiSelection: true
                tooltipWindow: window.tooltipWindow
                onSelectedIdsChanged: window.updateSelection()
            }
            CollectionActions {
                id: actions
                anchors { left: parent.left; bottom: parent.bottom; margins: Style.smallerMarginsAndSpacing }
                manager: window
            }
        }
        Item {
            id: rightPane
            Layout.minimumWidth: pane.minimumWidth + 2 * Style.smallerMarginsAndSpacing
            CollectionProperties {
                id: pane
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: Style.smallerMarginsAndSpacing }
                manager: window
            }
        }
    }
}
