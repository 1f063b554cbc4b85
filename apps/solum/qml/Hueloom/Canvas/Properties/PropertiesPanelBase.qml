import QtQuick 2.5
import "PropertiesTypes.js" as PropertiesTypes

// Holds one instance of each tab of an item kind (children with a `kind`),
// shows the tab of the current kind and hands every tab the same state.
Item {
    id: panel
    property var itemState: null
    property var controller: null
    property var canvasViewer: null
    property var part: null
    property var overlay: null
    property int currentKind: PropertiesTypes.Unknown
    property int defaultKind: PropertiesTypes.Advanced
    property var tabs: []
    signal editVariantRequest()
    readonly property var tabKinds: tabs.map(function (t) { return t.kind; })
    readonly property int shownKind: tabKinds.indexOf(currentKind) >= 0 ? currentKind : defaultKind
    readonly property var shownTab: tabs[tabKinds.indexOf(shownKind)] || null

    // Tabs with `ownState` set are fed by their panel with another state.
    function handOver() {
        for (var i = 0; i < tabs.length; ++i) {
            if (!tabs[i].ownState)
                tabs[i].detachFromItem();
        }
        if (!itemState)
            return;
        for (var j = 0; j < tabs.length; ++j) {
            if (!tabs[j].ownState)
                tabs[j].itemState = itemState;
        }
    }
    onItemStateChanged: handOver()
    Component.onCompleted: {
        var found = [];
        for (var i = 0; i < children.length; ++i) {
            if (children[i].kind !== undefined)
                found.push(children[i]);
        }
        tabs = found;
        handOver();
    }
}
