import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Dialogs 1.2
import Hueloom.Canvas 2.0
import "../../Menus/CanvasMenu.js" as CanvasMenuJs

ItemContextMenu {
    id: menu
    removeSwatchesText: qsTr("Remove Tint")
    removeSwatchesPoint: 0

    MenuSeparator { visible: !menu.editMode }
    MenuItem {
        objectName: "exportToSvg"
        text: qsTr("Export to SVG...")
        visible: !menu.editMode
        // Only vector artwork with parts can be written as SVG.
        enabled: !menu.editMode && !!menu.itemState && menu.itemState.isMultipart === true
        onTriggered: CanvasMenuJs.exportImageToSvg(menu.messageDialog)
    }

    // Says how the export went.
    property MessageDialog messageDialog: MessageDialog {
        objectName: "imageMenuMessage"
        function showMessage(title, text, critical) {
            messageDialog.title = title;
            messageDialog.text = text;
            messageDialog.icon = critical ? StandardIcon.Critical : StandardIcon.Information;
            messageDialog.open();
        }
    }
}
