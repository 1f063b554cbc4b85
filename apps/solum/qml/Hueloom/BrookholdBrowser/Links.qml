import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0

// The rows of favourite locations: a click selects the location.
Column {
    id: list
    property var links: []
    property string selectedId
    property var tooltipWindow: null
    signal selectAsset(var link)

    width: parent ? parent.width : 0

    function displayName(link) {
        var name = link ? link.name : "";
        // A stored file-system identifier reads back as its path.
        if (BrookholdHelper.isStringIdentifierAFilesystemPath(name))
            return BrookholdHelper.stringIdentifierFromFilesystemPath(name.substring(6));
        return name;
    }
    function tooltipOf(link) {
        if (!link)
            return "";
        var target = link.linkTarget;
        return BrookholdHelper.isStringIdentifierAFilesystemPath(target)
               ? BrookholdHelper.stringIdentifierToFilesystemPath(target) : link.name;
    }

    Repeater {
        model: list.links
        delegate: Item {
            id: row
            objectName: "linkRow"
            readonly property var link: modelData
            readonly property string target: link ? link.linkTarget : ""
            width: list.width
            height: Style.genericRowHeight
            function getResourceHandlePtr() {
                return BrookholdHelper.createResourceHandlePtr(target);
            }
            Text {
                objectName: "linkName"
                anchors.left: parent.left
                anchors.leftMargin: Style.smallerMarginsAndSpacing + Style.sourceBrowserDiscloseIconSize
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideMiddle
                text: list.displayName(row.link)
                font.pixelSize: Style.sourceBrowserLinksFontPixelSize
                font.bold: row.target !== "" && row.target === list.selectedId
            }
            MouseAreaWithTooltip {
                anchors.fill: parent
                tooltip: list.tooltipOf(row.link)
                tooltipWindow: list.tooltipWindow
                property point pressPoint
                property bool dragStarted: false
                onPressed: {
                    pressPoint = Qt.point(mouse.x, mouse.y);
                    dragStarted = false;
                }
                onClicked: list.selectAsset(row.link)
                onPositionChanged: {
                    if (!pressed || dragStarted)
                        return;
                    if (Math.abs(mouse.x - pressPoint.x) + Math.abs(mouse.y - pressPoint.y) < 8)
                        return;
                    dragStarted = true;
                    var drag = QtHelper.dragCreate(row);
                    if (!drag)
                        return;
                    QtHelper.dragAddMimeData(drag, "Hueloom/ResourceHandle", row.target);
                    QtHelper.dragExec(drag);
                    QtHelper.ungrabMouse(this);
                }
            }
        }
    }
}
