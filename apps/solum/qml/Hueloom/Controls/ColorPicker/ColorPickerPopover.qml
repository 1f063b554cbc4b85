import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Model 2.0

// A floating colour picker of its own, spawned by the main one.
Popover {
    id: popover
    property var rootColorPicker: null
    property var initialState: null
    title: qsTr("Color Picker")
    allowClosing: true
    allowPinning: false
    allowDocking: false
    pinned: true

    function pickerState() {
        var s = content ? content.state() : {};
        s.x = popover.x;
        s.y = popover.y;
        return s;
    }

    contentComponent: ColorPicker {
        rootColorPicker: popover.rootColorPicker
        canvasViewer: popover.canvasViewer
        enabled: {
            var viewer = popover.canvasViewer;
            var sheet = viewer ? viewer.currentSheet : null;
            var variation = sheet ? sheet.workingVariation : null;
            return variation !== null && variation !== undefined
                   && Operations.isResourceHandleAssetEditableForResource(viewer.document.owningResource,
                                                                           variation.selectedPalette);
        }
        Component.onCompleted: applyState(popover.initialState)
    }
    onCloseButtonPressed: popover.destroy()
}
