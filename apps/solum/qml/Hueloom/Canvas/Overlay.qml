import QtQuick 2.5

// A drawing layer over its parent: painters draw in the order they came.
Canvas {
    id: overlay
    anchors.fill: parent
    property var painters: []

    function registerPainter(p) {
        if (painters.indexOf(p) >= 0)
            return;
        painters.push(p);
        requestPaint();
    }
    function removePainter(p) {
        var index = painters.indexOf(p);
        if (index >= 0)
            painters.splice(index, 1);
        requestPaint();
    }
    function updateIfHasPainters() {
        if (painters.length > 0)
            requestPaint();
    }

    onPaint: {
        var context = getContext("2d");
        context.reset();
        context.clearRect(0, 0, width, height);
        for (var i = 0; i < painters.length; ++i)
            painters[i].paint(overlay, context);
    }
}
