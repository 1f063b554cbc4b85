import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Controls.Brookhold 2.0

// The resources embedded in one resource, shown as its own folder.
OberlineWindow {
    id: window
    objectName: "embeddedManager"
    title: qsTr("Embedded resources")
    color: "white"

    property var rootHandlePtr: Arguments && Arguments.ResourceHandle !== undefined
                                ? BrookholdHelper.getResourceHandlePtr(Arguments.ResourceHandle) : null
    readonly property var resourceFilter: makeFilter()
    function makeFilter() {
        var filter = BrookholdHelper.createResourceFilterArgsPtr([], true);
        filter.showLinked = false;
        return filter;
    }

    Component.onCompleted: {
        var ratio = WindowController ? WindowController.pixelRatio : 1.0;
        width = 640 * ratio;
        height = 480 * ratio;
        initialWidth = width;
        initialHeight = height;
    }

    ResourceGridView {
        id: view
        objectName: "resourceView"
        anchors { fill: parent; margins: Style.smallerMarginsAndSpacing }
        rootHandlePtr: window.rootHandlePtr
        resourceFilter: window.resourceFilter
        multiSelection: true
        tooltipWindow: window.tooltipWindow
    }
}
