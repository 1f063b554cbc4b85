import QtQuick 2.5
import QtQuick.Dialogs 1.2
import Hueloom 2.0
import Hueloom.Controls 2.0
import Hueloom.Canvas 2.0

// The stored variations of the current sheet: selecting, renaming,
// reordering, adding, deleting and updating them.
Item {
    id: panel
    property var canvasViewer: null
    readonly property var sheet: canvasViewer ? canvasViewer.currentSheet : null
    readonly property var variations: sheet ? sheet.variationsObj : []
    readonly property var undoStack: canvasViewer ? canvasViewer.undoStack : null
    readonly property int currentIndex: list.currentIndex
    readonly property var currentVariation: currentIndex >= 0 && currentIndex < variations.length
                                            ? variations[currentIndex] : null
    // Variations already warned about their missing palette.
    property var warned: []
    readonly property alias list: list

    function inMacro(name, body) {
        if (undoStack)
            undoStack.beginMacro(name);
        try {
            body();
        } finally {
            if (undoStack)
                undoStack.endMacro();
        }
    }
    function followSelection() {
        list.setCurrentIndex(sheet ? sheet.selectedVariationIndex : -1);
    }
    function selectVariation(variation) {
        if (!sheet || !variation)
            return;
        var target = sheet;
        inMacro(qsTr("Select Variation"), function () { target.selectedVariationPtr = variation; });
        if (variation.usesBackupPalette && warned.indexOf(variation) < 0) {
            warned.push(variation);
            missingPalette.open();
        }
    }
    // t is counted before the removal.
    function moveVariation(from, to) {
        if (!sheet || from < 0 || from >= variations.length)
            return;
        var target = sheet;
        var index = from < to ? to - 1 : to;
        var variation = variations[from];
        var wasSelected = target.selectedVariationIndex === from;
        var handle = CanvasHelper.getVariationSP(variation);
        var scroll = list.list.contentY;
        // One move, not a removal and an addition: a removed variation
        // gives up its backup palette.
        inMacro(qsTr("Reorder Variation"), function () {
            target.moveVariation(handle, index);
            if (wasSelected)
                target.selectedVariationPtr = variation;
        });
        list.list.contentY = scroll;
        list.currentIndex = index;
    }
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
    function deleteVariation() {
        if (!sheet || !currentVariation)
            return;
        var target = sheet;
        var handle = CanvasHelper.getVariationSP(currentVariation);
        inMacro(qsTr("Delete Variation"), function () { target.removeVariation(handle); });
    }
    function updateVariation() {
        if (!sheet || !currentVariation)
            return;
        var target = sheet;
        var handle = CanvasHelper.getVariationSP(currentVariation);
        inMacro(qsTr("Update Variation"), function () {
            var updated = target.updateVariation(handle);
            target.selectedVariation = updated;
        });
    }

    onSheetChanged: followSelection()
    onVariationsChanged: followSelection()
    Connections {
        target: panel.sheet
        ignoreUnknownSignals: true
        function onSelectedVariationIndexChanged() { panel.followSelection() }
    }
    // A list given a new model starts at its first entry, after the panel
    // followed the sheet: the mark goes back to the variation shown.
    Connections {
        target: list.list
        function onModelChanged() { panel.followSelection() }
    }
    Connections {
        target: panel.canvasViewer
        ignoreUnknownSignals: true
        function onDocumentChanged() { panel.warned = [] }
    }

    MessageDialog {
        id: missingPalette
        icon: StandardIcon.Warning
        title: qsTr("Palette doesn't exist")
        text: qsTr("Original palette stored in variation doesn't exist. Using backup palette instead.")
    }

    SearchBar {
        id: search
        objectName: "variationsSearch"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        enabled: !!panel.canvasViewer && !!panel.canvasViewer.document && panel.currentIndex >= 0
        opacity: enabled ? 1.0 : 0.5
    }
    ThumbsListView {
        id: list
        objectName: "variationsList"
        anchors { left: parent.left; right: parent.right; top: search.bottom; bottom: buttons.top }
        height: undefined
        listModel: panel.variations
        undoStack: panel.undoStack
        allowLocking: false
        allowRenaming: true
        searchString: search.text
        blankListText: qsTr("Click the + to store\nyour first variation")
        dragNdropKey: "Hueloom/Canvas/Variation"
        onItemDoubleClicked: panel.selectVariation(modelData)
        onItemRenamed: modelData.name = newName
        onMoveItem: panel.moveVariation(fromIndex, toIndex)
    }
    Row {
        id: buttons
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        // The buttons keep clear of the popover's lower edge and of the
        // status bar below a docked popover.
        anchors.leftMargin: Style.smallerMarginsAndSpacing
        anchors.bottomMargin: Style.smallerMarginsAndSpacing
        height: Style.propertyRowHeight
        spacing: Style.genericMarginsAndSpacing
        PropertyButton {
            objectName: "addVariationButton"
            text: "+"
            tooltip: Qt.platform.os === "osx" ? qsTr("Add Variation (⌘+)") : qsTr("Add Variation (Ctrl++)")
            enabled: !!panel.sheet
            onClicked: panel.addVariation()
        }
        PropertyButton {
            objectName: "deleteVariationButton"
            text: "\u2212"
            tooltip: qsTr("Delete Selected Variation")
            enabled: !!panel.currentVariation
            onClicked: panel.deleteVariation()
        }
        PropertyButton {
            objectName: "updateVariationButton"
            text: "\u21bb"
            tooltip: qsTr("Update Selected Variation")
            enabled: !!panel.currentVariation
            onClicked: panel.updateVariation()
        }
    }
}
