import QtQuick 2.5
import Hueloom 2.0

// Looks like one item state to the tabs; its owning object is the proxy of
// the states' items. Writes go to every state in one undo step.
QtObject {
    id: proxy
    property var states: []
    property var undoStack: null
    property bool copying: false

    property real width: 0
    property real height: 0
    readonly property size size: Qt.size(width, height)
    property size optimalSize: Qt.size(0, 0)
    readonly property color effectiveTintColor: "white"
    property bool isAnimated: false
    readonly property string currentFrameIdx: "---"
    property color effectiveFontColor: "black"
    property QtObject localTransform: QtObject {
        id: transform
        property real rotation: 0
        property vector2d scale: Qt.vector2d(1, 1)
        readonly property vector2d position: Qt.vector2d(0, 0)
        onRotationChanged: proxy.fanOut("Rotation Change", function (state) {
            if (state.localTransform.rotation !== transform.rotation)
                state.localTransform.rotation = transform.rotation;
        })
        onScaleChanged: proxy.fanOut("Scale Change", function (state) {
            if (state.localTransform.scale !== transform.scale)
                state.localTransform.scale = transform.scale;
        })
    }
    property MultiItemsProxy owningObject: MultiItemsProxy { undoStack: proxy.undoStack }
    readonly property var first: states.length > 0 ? states[0] : null
    readonly property var firstTransform: first ? first.localTransform : null

    function copyFromFirst() {
        var wasCopying = copying;
        copying = true;
        // Read here: `first` may not have followed `states` yet.
        var state = states.length > 0 ? states[0] : null;
        if (state) {
            transform.rotation = state.localTransform.rotation;
            transform.scale = state.localTransform.scale;
            if (!owningObject.hasGroupItem) {
                width = state.width;
                height = state.height;
                optimalSize = state.optimalSize;
            }
            if (owningObject.isTextItem)
                effectiveFontColor = state.effectiveFontColor;
        }
        copying = wasCopying;
    }
    onStatesChanged: {
        var items = [];
        var animated = states.length > 0;
        for (var i = 0; i < states.length; ++i) {
            items.push(states[i].owningObject);
            animated = animated && !!states[i].isAnimated;
        }
        owningObject.items = items;
        var wasCopying = copying;
        copying = true;
        isAnimated = owningObject.isImageItem && animated;
        copying = wasCopying;
        copyFromFirst();
    }

    function fanOut(macro, write) {
        if (copying || states.length === 0)
            return;
        if (undoStack)
            undoStack.beginMacro(qsTr(macro));
        for (var i = 0; i < states.length; ++i)
            write(states[i]);
        if (undoStack)
            undoStack.endMacro();
    }
    onWidthChanged: fanOut("Width Change", function (state) {
        if (state.width !== undefined && state.width !== proxy.width)
            state.width = proxy.width;
    })
    onHeightChanged: fanOut("Height Change", function (state) {
        if (state.height !== undefined && state.height !== proxy.height)
            state.height = proxy.height;
    })

    property Connections __firstState: Connections {
        target: proxy.first
        ignoreUnknownSignals: true
        function onSizeChanged() { proxy.copyFromFirst() }
        function onOptimalSizeChanged() { proxy.copyFromFirst() }
        function onEffectiveFontColorChanged() {
            proxy.copyFromFirst();
            proxy.owningObject.copyFromFirst();
        }
    }
    property Connections __firstTransform: Connections {
        target: proxy.firstTransform
        ignoreUnknownSignals: true
        function onRotationChanged() { proxy.copyFromFirst() }
        function onScaleChanged() { proxy.copyFromFirst() }
    }
}
