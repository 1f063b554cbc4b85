import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0

// The rows of a resource list for the sidebar: select, rename in place,
// relink broken ones and move repositories with their pin.
Column {
    id: list
    property var model: null
    property string selectedId
    property bool pinButtonsEnabled: false
    property var tooltipWindow: null
    signal selectStringIdentifier(string id)
    signal relink(var handlePtr)
    signal assetPinButtonClicked(var handlePtr)

    width: parent ? parent.width : 0

    Repeater {
        model: list.model
        delegate: Item {
            id: row
            objectName: "resourceRow"
            readonly property string identifier: model.handlePtr ? model.handlePtr.stringIdentifier : ""
            readonly property var handlePtr: model.handlePtr
            readonly property string shortName: model.shortName !== undefined ? model.shortName : ""
            readonly property bool broken: model.isBroken === true
            readonly property var resource: handlePtr ? HueloomHelper.getObject(handlePtr.resource) : null
            readonly property bool isGlobal: !!resource && !HueloomHelper.getObject(resource.parentResource())
            property bool renaming: false
            function getResourceHandlePtr() {
                return handlePtr;
            }
            function commitRename() {
                if (!renaming)
                    return;
                renaming = false;
                var name = String(renameField.text).trim();
                if (name === "" || !resource || name === resource.name)
                    return;
                resource.name = name;
                BrookholdManager.save();
            }
            function cancelRename() {
                renaming = false;
            }

            visible: identifier !== "/temp"
            width: list.width
            height: visible ? Style.genericRowHeight : 0

            Text {
                id: warning
                objectName: "rowWarning"
                visible: row.broken
                anchors.left: parent.left
                anchors.leftMargin: Style.smallerMarginsAndSpacing
                anchors.verticalCenter: parent.verticalCenter
                width: visible ? implicitWidth : 0
                text: "\u26a0"
                color: "#d08000"
                font.pixelSize: Style.sourceBrowserLinksFontPixelSize
                MouseArea {
                    anchors.fill: parent
                    onClicked: list.relink(row.handlePtr)
                }
            }
            Text {
                id: nameText
                objectName: "rowName"
                visible: !row.renaming
                anchors.left: warning.right
                anchors.leftMargin: Style.smallerMarginsAndSpacing
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.max(0, list.width - warning.width - Style.sourceBrowserPinIconSize
                                                        - 4 * Style.smallerMarginsAndSpacing))
                elide: Text.ElideMiddle
                text: row.shortName
                font.pixelSize: Style.sourceBrowserLinksFontPixelSize
                font.bold: row.identifier !== "" && row.identifier === list.selectedId
                MouseAreaWithTooltip {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    tooltip: model.targetName !== undefined ? model.targetName : ""
                    tooltipWindow: list.tooltipWindow
                    property point pressPoint
                    property bool dragStarted: false
                    onPressed: {
                        pressPoint = Qt.point(mouse.x, mouse.y);
                        dragStarted = false;
                    }
                    onClicked: {
                        list.selectStringIdentifier(row.identifier);
                        if (mouse.button === Qt.RightButton)
                            contextMenu.popup();
                    }
                    onDoubleClicked: {
                        if (mouse.button !== Qt.LeftButton)
                            return;
                        renameField.text = row.resource ? row.resource.name : row.shortName;
                        row.renaming = true;
                        renameField.forceActiveFocus();
                        renameField.selectAll();
                    }
                    onPositionChanged: {
                        if (!pressed || dragStarted || !(mouse.buttons & Qt.LeftButton))
                            return;
                        if (Math.abs(mouse.x - pressPoint.x) + Math.abs(mouse.y - pressPoint.y) < 8)
                            return;
                        dragStarted = true;
                        var drag = QtHelper.dragCreate(row);
                        if (!drag)
                            return;
                        QtHelper.dragAddMimeData(drag, "Hueloom/ResourceHandle", row.identifier);
                        if (row.resource && row.resource.isRepository())
                            QtHelper.dragAddMimeData(drag, "Hueloom/ResourceHandle/Repository", row.identifier);
                        QtHelper.dragExec(drag);
                        QtHelper.ungrabMouse(this);
                    }
                }
            }
            TextFieldStyled {
                id: renameField
                objectName: "rowRename"
                visible: row.renaming
                anchors.left: warning.right
                anchors.leftMargin: Style.smallerMarginsAndSpacing
                anchors.right: pin.left
                anchors.verticalCenter: parent.verticalCenter
                Keys.onReturnPressed: row.commitRename()
                Keys.onEnterPressed: row.commitRename()
                Keys.onEscapePressed: row.cancelRename()
                onActiveFocusChanged: if (!activeFocus) row.commitRename()
            }
            Rectangle {
                id: pin
                objectName: "rowPin"
                visible: list.pinButtonsEnabled && row.identifier !== "/temp"
                anchors.left: row.renaming ? undefined : nameText.right
                anchors.right: row.renaming ? parent.right : undefined
                anchors.leftMargin: Style.smallerMarginsAndSpacing
                anchors.verticalCenter: parent.verticalCenter
                width: visible ? Style.sourceBrowserPinIconSize : 0
                height: Style.sourceBrowserPinIconSize
                radius: width / 2
                color: row.isGlobal ? Style.mainHighlightColor : "#bfbfbf"
                MouseArea {
                    anchors.fill: parent
                    onClicked: list.assetPinButtonClicked(row.handlePtr)
                }
            }
            Menu {
                id: contextMenu
                MenuItem {
                    text: qsTr("Reconnect")
                    onTriggered: list.relink(row.handlePtr)
                }
            }
        }
    }
}
