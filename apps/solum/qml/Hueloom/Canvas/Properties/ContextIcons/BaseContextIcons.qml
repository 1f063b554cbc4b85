import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Controls 2.0
import "../PropertiesTypes.js" as PropertiesTypes

// The tab buttons of a properties popover: "Display", "Variants" and
// "Anchors", followed by the buttons of the item kind.
Row {
    id: row
    property var popover: null
    readonly property var item: popover ? popover.item : null
    readonly property var part: popover && popover.part !== undefined ? popover.part : null
    readonly property int currentAction: popover ? popover.currentAction : PropertiesTypes.Unknown
    property int defaultKind: PropertiesTypes.Advanced
    property bool baseButtons: true
    property bool showDisplay: true
    property bool showVariants: true
    readonly property bool hasAnchors: !!item && !!item.edgeAnchorsObj && item.edgeAnchorsObj.length > 0
    property bool showAnchors: hasAnchors
    // Buttons after the base ones: { kind, shown }.
    property var extraButtons: []
    // Text and table items switch between these two with their dynamic mode.
    property bool followsDynamicMode: false
    readonly property bool dynamicMode: !!item && !!item.isReferencingItem

    readonly property var buttons: {
        var list = [];
        if (baseButtons) {
            list.push({ kind: PropertiesTypes.Advanced, shown: showDisplay });
            list.push({ kind: PropertiesTypes.Source, shown: showVariants });
        }
        list.push({ kind: PropertiesTypes.Anchors, shown: showAnchors });
        return list.concat(extraButtons);
    }
    readonly property var shownKinds: buttons.filter(function (b) { return b.shown; })
                                             .map(function (b) { return b.kind; })
    readonly property int highlightedKind: shownKinds.indexOf(currentAction) >= 0 ? currentAction : defaultKind

    spacing: 10 * Style.pixelRatio

    function select(kind) {
        if (popover)
            popover.currentAction = kind;
    }
    onShowAnchorsChanged: if (!showAnchors && currentAction === PropertiesTypes.Anchors) select(defaultKind)
    onDynamicModeChanged: {
        if (followsDynamicMode && (currentAction === PropertiesTypes.TextDynamic
                                   || currentAction === PropertiesTypes.Source))
            select(dynamicMode ? PropertiesTypes.TextDynamic : PropertiesTypes.Source);
    }

    Repeater {
        model: row.buttons
        LabelWithHoverBar {
            objectName: "contextIcon" + modelData.kind
            visible: modelData.shown
            text: qsTr(PropertiesTypes.title(modelData.kind))
            active: row.currentAction === PropertiesTypes.Unknown || row.highlightedKind === modelData.kind
            onClicked: row.select(modelData.kind)
        }
    }
}
