ItemContextMenu {
    showUngroup: true
}
