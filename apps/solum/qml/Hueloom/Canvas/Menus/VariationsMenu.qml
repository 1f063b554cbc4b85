import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom.Canvas 2.0
import Hueloom.Model 2.0
import Hueloom.Scripts 2.0

BaseMenu {
    id: menu
    title: qsTr("Variations")
    visible: canvasMode
    readonly property var sheet: viewer.currentSheet
    readonly property int storedCount: sheet ? sheet.variationsObj.length : 0

    function addVariation() {
        if (!sheet)
            return;
        var target = sheet;
        inMacro(qsTr("Add Variation"), function () {
            var variation = CanvasHelper.createNewVariation(target);
            if (variation)
                target.selectedVariationPtr = variation;
        });
    }
    // The stored variation before or after the selected one, wrapping at
    // both ends; with none selected, forward starts at the first and
    // backward at the last.
    function selectNeighbour(direction, name) {
        if (storedCount < 2)
            return;
        var target = sheet;
        var count = storedCount;
        var selected = target.selectedVariationIndex;
        var index;
        if (direction > 0)
            index = selected < 0 || selected >= count - 1 ? 0 : selected + 1;
        else
            index = selected <= 0 ? count - 1 : selected - 1;
        inMacro(name, function () { target.selectedVariationIndex = index; });
    }
    function selectedAcceptingSlx() {
        var items = selection;
        if (items.length > 1)
            return true;
        if (items.length !== 1 || !items[0].filterPtr)
            return false;
        return items[0].filterPtr.resourceTypesInt.indexOf(ResourceTypes.SlxProject) >= 0;
    }

    MenuItem {
        objectName: "addVariation"
        text: qsTr("Add Variation")
        shortcut: "Ctrl+Shift++"
        property var alternativeShortcut: "Ctrl+Shift+="
        enabled: menu.isSheetOpened
        onTriggered: menu.addVariation()
    }
    MenuItem {
        objectName: "importVariations"
        text: qsTr("Import Variations from SLX project")
        enabled: menu.selectedAcceptingSlx()
        onTriggered: {
            var items = menu.selection.slice();
            menu.inMacro(text, function () {
                for (var i = 0; i < items.length; ++i) {
                    var state = CanvasHelper.getWorkingStatePtrForItem(items[i]);
                    if (state)
                        Operations.importVariationsFromSlxProject(state);
                }
            });
        }
    }
    MenuItem {
        objectName: "previousVariation"
        text: qsTr("Previous Variation")
        shortcut: "Alt+["
        enabled: menu.storedCount > 1
        onTriggered: menu.selectNeighbour(-1, text)
    }
    MenuItem {
        objectName: "nextVariation"
        text: qsTr("Next Variation")
        shortcut: "Alt+]"
        enabled: menu.storedCount > 1
        onTriggered: menu.selectNeighbour(1, text)
    }
}
