import QtQuick 2.5

// A combo over fixed (text, mode) entries, kept in step with one mode value.
ComboBoxStyled {
    id: selector
    property var entries: []
    property int mode: 0
    property int initialIndex: 0

    model: entries.map(function (e) { return e.text; })
    function indexOfMode(m) {
        for (var i = 0; i < entries.length; ++i) {
            if (entries[i].mode === m)
                return i;
        }
        return -1;
    }
    onModeChanged: {
        var index = indexOfMode(mode);
        if (index >= 0 && index !== currentIndex)
            currentIndex = index;
    }
    onActivated: mode = entries[index].mode
    Component.onCompleted: currentIndex = initialIndex
}
