import QtQuick 2.5
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Controls 2.0

// Meta tab: key and value strings of the selected part or, without one, of
// the state's 3D asset.
Item {
    id: tab
    property var itemState: null
    property var item: null
    property var controller: null
    property var canvasViewer: null
    property var part: null
    property bool updating: false
    property var keys: []
    property string focusKey: ""

    readonly property var asset: itemState && itemState.assetPtr && itemState.assetPtr.objectType !== "Hueloom::Link"
                                 ? itemState.assetPtr : null
    readonly property var target: part && part.metaKeys !== undefined ? part : asset
    readonly property var undoStack: controller ? controller.undoStack : null

    enabled: !!item && !item.isLocked

    function detachFromItem() {
        itemState = null;
        item = null;
        keys = [];
    }
    onItemStateChanged: {
        updating = true;
        item = itemState ? itemState.owningObject : null;
        updating = false;
        refreshTimer.restart();
    }
    onTargetChanged: refreshTimer.restart()
    Connections {
        target: tab.target
        ignoreUnknownSignals: true
        function onMetadataChanged() { refreshTimer.restart() }
    }
    // The list is replaced a moment after a change, never while a field edits.
    Timer {
        id: refreshTimer
        interval: 1
        onTriggered: tab.keys = tab.target ? tab.target.metaKeys.slice() : []
    }

    // Metadata writes must not start the 3D asset's own auto-save.
    function write(action) {
        if (!target || updating)
            return false;
        if (undoStack)
            undoStack.disableSlxAutoSave();
        var result = action();
        if (undoStack)
            undoStack.enableSlxAutoSave();
        return result;
    }
    function renameKey(oldKey, newKey) {
        if (oldKey === newKey)
            return true;
        var ok = write(function () { return tab.target.setMetaKey(oldKey, newKey); });
        if (ok)
            focusKey = newKey;
        return ok;
    }
    function changeValue(key, value) {
        var old = target ? target.metaValue(key) : undefined;
        if (old === undefined || String(old) === value)
            return;
        write(function () { return tab.target.setMetaValue(key, value); });
    }
    function removeKey(key) { write(function () { return tab.target.setMetaValue(key, undefined); }) }
    function addEntry() {
        var key = newKeyField.text;
        if (key === "")
            return;
        write(function () { return tab.target.setMetaValue(key, newValueField.text); });
        newKeyField.text = "";
        newValueField.text = "";
        newKeyField.forceActiveFocus();
    }
    function saveAsset() {
        var resource = asset ? asset.owningResource : null;
        if (!resource)
            return;
        var errors = resource.save(true, 0);
        if (errors !== "") {
            console.log(errors);
            QtHelper.criticalDialog(null, qsTr("Error saving Hueloom asset"), errors, 0x00000400, 0x00000400);
        } else {
            QtHelper.informationDialog(null, qsTr("Hueloom asset saved"),
                                       qsTr("Hueloom asset has been successfully saved!"), 0x00000400, 0x00000400);
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Style.propertyRowSpacing
        ListView {
            id: list
            objectName: "metaList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Style.smallerMarginsAndSpacing
            model: tab.keys
            delegate: RowLayout {
                id: row
                width: list.width
                property string key: modelData
                TextFieldStyled {
                    id: keyField
                    objectName: "metaKey_" + row.key
                    Layout.fillWidth: true
                    text: row.key
                    onEditingFinished: {
                        if (text !== row.key && !tab.renameKey(row.key, text))
                            text = row.key;
                    }
                    Timer {
                        interval: 1
                        running: tab.focusKey === row.key
                        onTriggered: {
                            keyField.forceActiveFocus();
                            list.positionViewAtIndex(index, ListView.Contain);
                            tab.focusKey = "";
                        }
                    }
                }
                TextFieldStyled {
                    objectName: "metaValue_" + row.key
                    Layout.fillWidth: true
                    text: {
                        var v = tab.target ? tab.target.metaValue(row.key) : undefined;
                        return v === undefined ? "" : String(v);
                    }
                    onEditingFinished: tab.changeValue(row.key, text)
                }
                ObButton {
                    objectName: "metaRemove_" + row.key
                    text: "-"
                    onClicked: tab.removeKey(row.key)
                }
            }
        }
        PropertiesSeparator { Layout.fillWidth: true }
        RowLayout {
            Layout.fillWidth: true
            TextFieldStyled {
                id: newKeyField
                objectName: "newMetaKey"
                Layout.fillWidth: true
                // Empty input only counts as wrong while the entry row is in use.
                isUndesirableInput: text === "" && (activeFocus || addButton.activeFocus)
                Keys.onReturnPressed: tab.addEntry()
                Keys.onEnterPressed: tab.addEntry()
            }
            TextFieldStyled {
                id: newValueField
                objectName: "newMetaValue"
                Layout.fillWidth: true
                Keys.onReturnPressed: tab.addEntry()
                Keys.onEnterPressed: tab.addEntry()
            }
            ObButton {
                id: addButton
                objectName: "addMetaButton"
                text: "+"
                onClicked: tab.addEntry()
            }
        }
        ObButton {
            objectName: "saveMetaButton"
            text: qsTr("Save")
            tooltip: qsTr("Save changes done to current SLX asset")
            enabled: !!tab.asset && !!tab.asset.owningResource && tab.asset.owningResource.isModified
            onClicked: tab.saveAsset()
        }
    }
}
