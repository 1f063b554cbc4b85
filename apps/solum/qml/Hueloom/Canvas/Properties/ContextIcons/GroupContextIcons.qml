import QtQuick 2.5
import "../PropertiesTypes.js" as PropertiesTypes

BaseContextIcons {
    baseButtons: false
    defaultKind: PropertiesTypes.Group
    extraButtons: [{ kind: PropertiesTypes.Group, shown: true }]
}
