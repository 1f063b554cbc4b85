import QtQuick 2.5
import "../PropertiesTypes.js" as PropertiesTypes

// A single button, always active.
BaseContextIcons {
    baseButtons: false
    showAnchors: false
    defaultKind: PropertiesTypes.Sheet
    extraButtons: [{ kind: PropertiesTypes.Sheet, shown: true }]
}
