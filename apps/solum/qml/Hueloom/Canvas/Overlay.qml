import QtQuick 2.5

// A drawing layer over its parent: painters draw in the order they came.
// Handles and boxes are placed on the layer itself and show either way; its
// picture is drawn only while a painter is registered, since an empty
// picture would still be blended over the whole area at every frame.
Item {
    id: overlay
    anchors.fill: parent
    property var painters: []
    property int painterCount: 0

    function registerPainter(p) {
        if (painters.indexOf(p) >= 0)
            return;
        painters.push(p);
        painterCount = painters.length;
        surface.requestPaint();
    }
    function removePainter(p) {
        var index = painters.indexOf(p);
        if (index >= 0)
            painters.splice(index, 1);
        painterCount = painters.length;
        surface.requestPaint();
    }
    function updateIfHasPainters() {
        if (painters.length > 0)
            surface.requestPaint();
    }

    Canvas {
        id: surface
        objectName: "overlaySurface"
        anchors.fill: parent
        visible: overlay.painterCount > 0

        onPaint: {
            var context = getContext("2d");
            context.reset();
            context.clearRect(0, 0, width, height);
            for (var i = 0; i < overlay.painters.length; ++i)
                overlay.painters[i].paint(surface, context);
        }
    }
}
