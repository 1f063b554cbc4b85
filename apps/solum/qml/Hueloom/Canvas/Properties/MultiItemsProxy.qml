import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Scripts 2.0
import Hueloom.Canvas 2.0

// Looks like one item to the tabs: shows the first selected item's values
// and writes every change to all selected items in one undo step.
QtObject {
    id: proxy
    property var items: []
    property var undoStack: null
    property bool copying: false
    property var commonTypes: []

    property bool isLocked: false
    property bool isHidden: false
    property int fillMode: 0
    property int displayMode: 0
    property int alignMode: 0
    property int blendMode: 0
    property real opacity: 0
    property size size: Qt.size(0, 0)
    property bool fitContent: false
    property bool fontBold: false
    property bool fontItalic: false
    property bool fontUnderline: false
    property real fontPointSize: 0
    property real textLeading: 0
    property real fontTracking: 0
    property string fontFamily: "Arial"
    readonly property string effectiveFontFamily: fontFamily
    property var availableStyles: []
    property int wordWrap: 0
    property int textAlign: 0
    property int fontStyle: 0
    property int fontWeight: 0
    property int fontStretch: 0
    property int hintingMode: 0
    property var fontColorPtr: null
    property bool useAlphaChannel: false
    property bool useFlatColors: false
    property bool allowAnimation: false
    property real framesPercent: 0
    property var edgeAnchorsObj: []
    property QtObject filterPtr: QtObject { property var resourceTypesInt: [] }
    property QtObject localTransform: QtObject { property vector2d position: Qt.vector2d(0, 0) }
    property bool isGroupItem: false
    property bool hasGroupItem: false
    readonly property bool isSlxItem: commonTypes.indexOf(ResourceTypes.SlxProject) >= 0
    readonly property bool isTextItem: commonTypes.indexOf(ResourceTypes.Text) >= 0
    readonly property bool isImageItem: commonTypes.indexOf(ResourceTypes.Image) >= 0
    readonly property var first: items.length > 0 ? items[0] : null
    readonly property int kFontColor: 1

    function typesOf(item) {
        return item && item.filterPtr ? item.filterPtr.resourceTypesInt : [];
    }
    function sameList(a, b) {
        if (a.length !== b.length)
            return false;
        for (var i = 0; i < a.length; ++i) {
            if (a[i] !== b[i])
                return false;
        }
        return true;
    }
    function fontColorOf(item) {
        var sheet = item ? item.owningSheet : null;
        var swatch = sheet && sheet.workingColors ? sheet.workingColors.getObjectSwatchPtr(item, kFontColor) : null;
        return swatch ? QtHelper.changeOwnershipToCpp(swatch) : null;
    }
    // Copies the first item's values without writing them back.
    function copyFromFirst() {
        var wasCopying = copying;
        copying = true;
        // Read here: `first` may not have followed `items` yet.
        var item = items.length > 0 ? items[0] : null;
        if (item) {
            isLocked = item.isLocked;
            isHidden = item.isHidden;
            if (!hasGroupItem) {
                fillMode = item.fillMode;
                displayMode = item.displayMode;
                alignMode = item.alignMode;
                blendMode = item.blendMode;
                opacity = item.opacity;
            }
            if (isTextItem) {
                size = item.size;
                fitContent = item.fitContent;
                fontBold = item.fontBold;
                fontItalic = item.fontItalic;
                fontUnderline = item.fontUnderline;
                fontPointSize = item.fontPointSize;
                textLeading = item.textLeading;
                fontTracking = item.fontTracking;
                fontFamily = item.fontFamily;
                availableStyles = item.availableStyles;
                wordWrap = item.wordWrap;
                textAlign = item.textAlign;
                fontStyle = item.fontStyle;
                fontWeight = item.fontWeight;
                fontStretch = item.fontStretch;
                hintingMode = item.hintingMode;
                fontColorPtr = fontColorOf(item);
            }
            if (isSlxItem) {
                useAlphaChannel = item.useAlphaChannel;
                useFlatColors = item.useFlatColors;
            }
            if (isImageItem) {
                allowAnimation = item.allowAnimation;
                framesPercent = item.framesPercent;
            }
        }
        copying = wasCopying;
    }
    onItemsChanged: {
        var types = items.length > 0 ? typesOf(items[0]) : [];
        var anyGroup = false;
        var allGroups = items.length > 0;
        for (var i = 0; i < items.length; ++i) {
            var own = typesOf(items[i]);
            if (!sameList(own, types))
                types = [];
            // A group's filter has no types.
            var group = own.length === 0;
            anyGroup = anyGroup || group;
            allGroups = allGroups && group;
        }
        var wasCopying = copying;
        copying = true;
        commonTypes = types.slice();
        hasGroupItem = anyGroup;
        isGroupItem = allGroups;
        copying = wasCopying;
        copyFromFirst();
    }

    function fanOut(macro, write) {
        if (copying || items.length === 0)
            return;
        if (undoStack)
            undoStack.beginMacro(qsTr(macro));
        for (var i = 0; i < items.length; ++i)
            write(items[i]);
        if (undoStack)
            undoStack.endMacro();
    }
    function fanOutProperty(name, macro) {
        var value = proxy[name];
        fanOut(macro, function (item) {
            if (item[name] !== undefined && item[name] !== value)
                item[name] = value;
        });
    }

    onIsLockedChanged: fanOutProperty("isLocked", "Locked Change")
    onIsHiddenChanged: fanOutProperty("isHidden", "Visible Change")
    onFillModeChanged: fanOutProperty("fillMode", "Fill Mode Change")
    onDisplayModeChanged: fanOutProperty("displayMode", "Display Mode Change")
    onAlignModeChanged: fanOutProperty("alignMode", "Align Mode Change")
    onBlendModeChanged: fanOutProperty("blendMode", "Blend Mode Change")
    onOpacityChanged: fanOutProperty("opacity", "Opacity Change")
    onUseAlphaChannelChanged: fanOutProperty("useAlphaChannel", "Use Alpha Channel Change")
    onUseFlatColorsChanged: fanOutProperty("useFlatColors", "Use Flat Colors Change")
    onAllowAnimationChanged: fanOutProperty("allowAnimation", "Allow Animation Change")
    onFramesPercentChanged: fanOutProperty("framesPercent", "Frames Percent Change")
    onFontBoldChanged: fanOutProperty("fontBold", "Set Font Bold")
    onFontItalicChanged: fanOutProperty("fontItalic", "Set Font Italic")
    onFontUnderlineChanged: fanOutProperty("fontUnderline", "Set Font Underline")
    onFontPointSizeChanged: fanOutProperty("fontPointSize", "Set Font Size")
    onTextLeadingChanged: fanOutProperty("textLeading", "Set Text Leading")
    onFontTrackingChanged: fanOutProperty("fontTracking", "Set Font Tracking")
    onFontFamilyChanged: fanOutProperty("fontFamily", "Set Font Family")
    onWordWrapChanged: fanOutProperty("wordWrap", "Set Word Wrap")
    onFontStyleChanged: fanOutProperty("fontStyle", "Set Font Style")
    onFontWeightChanged: fanOutProperty("fontWeight", "Set Font Weight")
    onFontStretchChanged: fanOutProperty("fontStretch", "Set Font Stretch")
    onHintingModeChanged: fanOutProperty("hintingMode", "Set Hinting Mode")
    onFontColorPtrChanged: {
        var swatch = fontColorPtr;
        if (!swatch)
            return;
        fanOut("Set Font Color", function (item) {
            if (item.owningSheet)
                CanvasHelper.setWorkingColor(item, proxy.kFontColor, swatch);
        });
    }
    onFitContentChanged: {
        var on = fitContent;
        fanOut("Auto-size Change", function (item) {
            if (item.fitContent === undefined || item.fitContent === on)
                return;
            if (!on) {
                var state = CanvasHelper.getWorkingStatePtrForItem(item);
                if (state)
                    item.size = state.size;
            }
            item.fitContent = on;
        });
    }
    onTextAlignChanged: {
        var align = textAlign;
        fanOut("Set Text Align", function (item) {
            if (item.textAlign === undefined || item.textAlign === align)
                return;
            // The box stays where the state shows it.
            var state = CanvasHelper.getWorkingStatePtrForItem(item);
            if (state) {
                item.localTransform.position = state.localTransform.position;
                item.size = Qt.size(state.size.width, state.size.height);
            }
            item.textAlign = align;
        });
    }

    // Only the first item is followed.
    property Connections __firstItem: Connections {
        target: proxy.first
        ignoreUnknownSignals: true
        function onIsLockedChanged() { proxy.copyFromFirst() }
        function onIsHiddenChanged() { proxy.copyFromFirst() }
        function onFillModeChanged() { proxy.copyFromFirst() }
        function onDisplayModeChanged() { proxy.copyFromFirst() }
        function onAlignModeChanged() { proxy.copyFromFirst() }
        function onBlendModeChanged() { proxy.copyFromFirst() }
        function onOpacityChanged() { proxy.copyFromFirst() }
        function onSizeChanged() { proxy.copyFromFirst() }
        function onFitContentChanged() { proxy.copyFromFirst() }
        function onFontWeightChanged() { proxy.copyFromFirst() }
        function onFontStyleChanged() { proxy.copyFromFirst() }
        function onFontStretchChanged() { proxy.copyFromFirst() }
        function onFontUnderlineChanged() { proxy.copyFromFirst() }
        function onFontSizeChanged() { proxy.copyFromFirst() }
        function onTextLeadingChanged() { proxy.copyFromFirst() }
        function onFontTrackingChanged() { proxy.copyFromFirst() }
        function onFontFamilyChanged() { proxy.copyFromFirst() }
        function onWordWrapChanged() { proxy.copyFromFirst() }
        function onTextAlignChanged() { proxy.copyFromFirst() }
        function onHintingModeChanged() { proxy.copyFromFirst() }
        function onUseAlphaChannelChanged() { proxy.copyFromFirst() }
        function onRenderOutputChanged() { proxy.copyFromFirst() }
        function onAllowAnimationChanged() { proxy.copyFromFirst() }
        function onFramesPercentChanged() { proxy.copyFromFirst() }
    }
}
