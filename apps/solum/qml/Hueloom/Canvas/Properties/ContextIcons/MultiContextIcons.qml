import QtQuick 2.5
import "../PropertiesTypes.js" as PropertiesTypes

BaseContextIcons {
    id: row
    readonly property bool hasGroup: !!row.item && !!row.item.hasGroupItem
    readonly property bool allText: !!row.item && !!row.item.isTextItem
    showDisplay: !hasGroup
    showVariants: false
    showAnchors: false
    defaultKind: hasGroup ? PropertiesTypes.Group : PropertiesTypes.Advanced
    extraButtons: [
        { kind: PropertiesTypes.Group, shown: row.hasGroup },
        { kind: PropertiesTypes.Text, shown: row.allText }
    ]
}
