import QtQuick 2.5
import "../PropertiesTypes.js" as PropertiesTypes

BaseContextIcons {
    id: row
    followsDynamicMode: true
    showVariants: !dynamicMode
    extraButtons: [
        { kind: PropertiesTypes.TextDynamic, shown: row.dynamicMode },
        { kind: PropertiesTypes.Table, shown: true },
        { kind: PropertiesTypes.SlxTexture, shown: !!row.part },
        { kind: PropertiesTypes.SlxMetadata, shown: !!row.part }
    ]
}
