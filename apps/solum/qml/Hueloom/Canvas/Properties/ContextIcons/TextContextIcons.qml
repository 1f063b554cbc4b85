import QtQuick 2.5
import "../PropertiesTypes.js" as PropertiesTypes

BaseContextIcons {
    id: row
    followsDynamicMode: true
    showVariants: !dynamicMode
    extraButtons: [
        { kind: PropertiesTypes.TextDynamic, shown: row.dynamicMode },
        { kind: PropertiesTypes.Text, shown: true }
    ]
}
