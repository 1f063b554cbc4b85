import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0
import Hueloom.Brookhold 2.0
import Hueloom.Controls 2.0

// The source browser as a window of its own; opened modally it picks
// resources or files and hands their identifiers back.
OberlineWindow {
    id: window
    objectName: "brookholdWindow"
    color: "white"
    title: Arguments && Arguments.Title ? Arguments.Title : qsTr("Source Browser")
    // A stored size is the user's; the default follows the display's ratio.
    // Set once: a binding would follow the ratio again while the window goes.
    Component.onCompleted: {
        var ratio = WindowController ? WindowController.pixelRatio : 1.0;
        var storedWidth = Number(QtHelper.getSetting("BrookholdBrowser/width"));
        var storedHeight = Number(QtHelper.getSetting("BrookholdBrowser/height"));
        width = storedWidth > 0 ? storedWidth : Style.sourceBrowserDefaultWidth / Style.pixelRatio * ratio;
        height = storedHeight > 0 ? storedHeight : Style.sourceBrowserDefaultHeight / Style.pixelRatio * ratio;
        initialWidth = width;
        initialHeight = height;
    }
    readonly property bool modal: !!(Arguments && Arguments.Modal)
    readonly property alias browser: browser

    Component.onDestruction: QtHelper.saveSettings({ "width": window.width, "height": window.height }, "BrookholdBrowser")

    function select() {
        if (!selectButton.visible || !selectButton.enabled)
            return;
        var ids = [];
        for (var i = 0; i < browser.filteredSelectedIds.length; ++i)
            ids.push(browser.filteredSelectedIds[i]);
        WindowController.resultObject = { "SelectedIds": ids };
        WindowController.accept();
    }
    function cancel() {
        WindowController.reject();
    }

    FocusScope {
        anchors.fill: parent
        focus: true
        Keys.onReturnPressed: window.select()
        Keys.onEnterPressed: window.select()
        Keys.onEscapePressed: if (buttonBar.visible) window.cancel(); else event.accepted = false

        BrookholdBrowser {
            id: browser
            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: buttonBar.top }
            focus: true
            tooltipWindow: window.tooltipWindow
            Component.onCompleted: {
                if (!Arguments)
                    return;
                if (Arguments.Filter !== undefined)
                    resourceFilter = BrookholdHelper.getResourceFilterPtr(Arguments.Filter);
                if (Arguments.ResourceHandle !== undefined)
                    rootResourceHandlePtr = BrookholdHelper.getResourceHandlePtr(Arguments.ResourceHandle);
                if (Arguments.FiltersAreEditable !== undefined)
                    filtersAreEditable = !!Arguments.FiltersAreEditable;
                if (Arguments.MultiSelect !== undefined)
                    multiSelection = !!Arguments.MultiSelect;
                if (Arguments.AcceptDirectories !== undefined)
                    acceptDirectories = !!Arguments.AcceptDirectories;
                fileOpenMode = window.modal;
            }
            onAcceptSelection: window.select()
        }
        Rectangle {
            id: buttonBar
            objectName: "buttonBar"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            color: '#d7d7d7'
            visible: window.modal
            height: visible ? Style.windowButtonHeight : 0
            Row {
                anchors.right: parent.right
                anchors.rightMargin: Style.smallerMarginsAndSpacing
                anchors.verticalCenter: parent.verticalCenter
                spacing: Style.smallerMarginsAndSpacing
                ObButton {
                    id: selectButton
                    objectName: "selectButton"
                    text: "Select"
                    width: Style.windowButtonWidth
                    height: buttonBar.height * 0.8
                    enabled: browser.filteredSelectedIds.length > 0
                    onClicked: window.select()
                }
                ObButton {
                    objectName: "cancelButton"
                    text: "Cancel"
                    width: Style.windowButtonWidth
                    height: buttonBar.height * 0.8
                    onClicked: window.cancel()
                }
            }
        }
    }
}
