import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0
import Hueloom.Scripts 2.0

// A folder of a resource grid: a title bar and, expanded, its resources.
Item {
    id: node
    property var gridView: null
    property var handlePtr: null
    property string pathName
    property bool isRootNode: false
    property bool recursive: !isRootNode
    property bool expanded: true
    property bool isSelected: false
    property bool isBroken: false
    property string errorMessage
    property bool isRepository: false
    readonly property string absoluteStringIdentifier: handlePtr ? handlePtr.stringIdentifier : ""

    width: parent ? parent.width : 0
    height: column.height

    Column {
    id: column
    width: parent.width
    Rectangle {
        id: titleBar
        objectName: "gridNodeTitle"
        width: parent.width
        height: Style.itemsTreeNodeHeight
        color: Style.mainBorderColor
        Rectangle {
            anchors.fill: parent
            color: node.isSelected ? (titleArea.containsMouse ? "#ffb92d" : "#f3a600")
                                   : titleArea.containsMouse ? "#55ffffff" : "transparent"
        }
        MouseArea {
            id: titleArea
            anchors.fill: parent
            hoverEnabled: true
            onPressed: {
                if (node.gridView && node.gridView.rootsSelectable)
                    node.gridView.selectedIds = [node.absoluteStringIdentifier];
            }
        }
        Text {
            id: disclosure
            x: Style.smallerMarginsAndSpacing
            anchors.verticalCenter: parent.verticalCenter
            text: node.expanded ? "\u25be" : "\u25b8"
            MouseArea {
                anchors.fill: parent
                onClicked: node.expanded = !node.expanded
            }
        }
        Text {
            anchors.left: disclosure.right
            anchors.leftMargin: Style.smallerMarginsAndSpacing
            anchors.verticalCenter: parent.verticalCenter
            text: node.pathName
            font.pixelSize: Style.smallFontPixelSize
        }
        Text {
            visible: node.isBroken || node.errorMessage !== "" || node.isRepository
            anchors.right: closeMark.left
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            text: "\u26a0"
            color: "#d08000"
            MouseAreaWithTooltip {
                anchors.fill: parent
                tooltip: node.errorMessage
                onClicked: if (node.gridView) node.gridView.relink(node.handlePtr)
            }
        }
        Text {
            id: closeMark
            visible: node.gridView && node.gridView.itemsRemovable
            anchors.right: parent.right
            anchors.rightMargin: Style.smallerMarginsAndSpacing
            anchors.verticalCenter: parent.verticalCenter
            text: visible ? "\u00d7" : ""
            MouseArea {
                anchors.fill: parent
                onClicked: node.gridView.removeRequest(node.handlePtr)
            }
        }
    }

    ResourceLeavesView {
        id: leaves
        objectName: "gridLeaves"
        visible: node.expanded
        width: parent.width
        height: visible ? Math.ceil(count / columns) * cellHeight : 0
        gridManager: node.gridView ? node.gridView.gridManager : null
        rootHandlePtr: node.handlePtr
        resourceFilter: node.gridView ? node.gridView.resourceFilter : null
        recursive: node.recursive
        dragEnabled: node.gridView ? node.gridView.dragEnabled : false
        showTargetNames: node.gridView ? node.gridView.showTargetNames : false
        shouldCreateModelWithNullItem: node.gridView ? node.gridView.shouldCreateModelWithNullItem : false
        onRequestNodeRename: node.gridView.requestNodeRename(resourceHandle, newStringIdentifier)
        onRelink: node.gridView.relink(resourceHandlePtr)
    }

    }

    DropArea {
        anchors.fill: parent
        keys: ["Hueloom/StringIdentifier"]
        enabled: node.gridView && node.gridView.dragEnabled
        onDropped: {
            var target = node.handlePtr ? HueloomHelper.getObject(node.handlePtr.resource) : null;
            var ids = String(drop.getDataAsString("Hueloom/StringIdentifier")).split("\n###\n");
            for (var i = 0; target && i < ids.length; ++i) {
                var handle = BrookholdHelper.createResourceHandlePtr(ids[i]);
                var resource = handle ? HueloomHelper.getObject(handle.resource) : null;
                if (!resource || resource === target)
                    continue;
                var oldParent = resource.parent;
                resource.removeFromParent();
                resource.addToParent(target);
                if (resource.linkTarget !== undefined && resource.linkTarget.indexOf("/") !== 0)
                    resource.linkTarget = BrookholdHelper.fixupRelativeStringId(oldParent, target, resource.linkTarget);
            }
        }
    }
}
