import QtQuick 2.5
import "../PropertiesTypes.js" as PropertiesTypes

BaseContextIcons {
    id: row
    extraButtons: [
        { kind: PropertiesTypes.SlxLights, shown: true },
        { kind: PropertiesTypes.SlxTexture, shown: !!row.part },
        { kind: PropertiesTypes.SlxMetadata, shown: true }
    ]
}
