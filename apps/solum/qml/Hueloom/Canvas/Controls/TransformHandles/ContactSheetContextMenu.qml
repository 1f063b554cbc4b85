ItemContextMenu {
    removeSwatchesText: qsTr("Remove Background")
    // The background colour point of contact sheets.
    removeSwatchesPoint: 3
}
