pragma Singleton
import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Private 1.0 as ControlsPrivate

// Every colour, length and font size of the QML windows. Lengths scale with
// pixelRatio; opacities, angles, counts and the default sheet size do not.
QtObject {
    // The shell's own window colours.
    readonly property color windowColor: "#2b2b2b"
    readonly property color textColor: "#e0e0e0"
    readonly property color accentColor: Qt.rgba(69 / 255, 188 / 255, 237 / 255, 1)

    property real pixelRatio: 1.0
    property bool hasTouchScreen: ControlsPrivate.Settings.hasTouchScreen

    function getSplitViewMargin(screen) {
        if (!hasTouchScreen)
            return 0;
        return Math.max(0, screen.pixelDensity * 3.5 - 2);
    }

    // Main colours and base metrics
    property color mainUIElementColor: "#f1f1f1"
    property color mainHighlightColor: "#0080E8"
    property color secondaryHighlightColor: "#84C3FB"
    property color mainBorderColor: "#bdbdbd"
    property color secondaryBorderColor: "#888888"
    property color bgColor: "#eeeeee"
    property real smallFontPixelSize: 12 * pixelRatio
    property real mediumFontPixelSize: 14 * pixelRatio
    property real genericRowHeight: 22 * pixelRatio
    property real genericToolHeight: genericRowHeight
    property real genericMarginsAndSpacing: 10 * pixelRatio
    property real smallerMarginsAndSpacing: 5 * pixelRatio
    property real genericBorderWidth: 1 * pixelRatio
    property real genericCornerRadius: 5 * pixelRatio
    property real genericIconButtonSize: 12 * pixelRatio
    property real genericButtonWidth: 80 * pixelRatio
    property real genericButtonHeight: 24 * pixelRatio
    property real windowButtonWidth: genericButtonWidth
    property real windowButtonHeight: 40 * pixelRatio
    property real mainHintsTextSize: 28 * pixelRatio
    property real newHintsTextSize: 21 * pixelRatio
    property real hintsLineHeight: 1.4
    property color tabViewTabBackgroundColor: "#ececf0"

    // Canvas
    property real mainWindowScreenMargins: 200 * pixelRatio
    property real canvasSheetBorderWidth: 1 * pixelRatio
    property color canvasBorderColor: "#bbbbbb"
    property color canvasBorderColorSelected: "#555500"
    property color canvasInfoTextColor: canvasBorderColor
    property real canvasStatusBarHeight: 24 * pixelRatio
    property real canvasPropertiesToolbarTopMargin: 15 * pixelRatio
    property real transformHandleContextIconsX: 4 * pixelRatio
    property real transformHandleContextIconsY: 5 * pixelRatio
    property real transformHandleRotationArmLength: 1 * pixelRatio
    property real defaultSnapRotationAngle: 15
    property real defaultSheetWidth: 640
    property real defaultSheetHeight: 640

    // Breadcrumbs bar
    property real breadcrumbsBarHeight: 55 * pixelRatio
    property color breadcrumbsBarColor: "#f9f9f9"
    property real breadcrumbsLeftMargin: 22 * pixelRatio
    property real breadcrumbsSpacing: 20 * pixelRatio
    property color breadcrumbsBarTopBorderColor: mainBorderColor
    property real breadcrumbsBarTopBorderOpacity: 1.0
    property real breadcrumbsPaletteToolsSize: genericToolHeight

    // Breadcrumbs Text Buttons
    property color textButtonActiveColor: mainHighlightColor
    property color textButtonInactiveColor: "#808080"
    property real textButtonFontPixelSize: mediumFontPixelSize
    property bool textButtonBold: false
    property color textButtonHighlightBarColor: mainHighlightColor
    property real textButtonHighlightBarHeight: 3 * pixelRatio

    // Swatches
    property real sheetPaletteSwatchSize: 16 * pixelRatio
    property real sheetPaletteArrowIconSize: genericIconButtonSize
    property real swatchSpacing: smallerMarginsAndSpacing
    property real swatchesRightMargin: 6 * pixelRatio
    property color swatchBorderColor: secondaryBorderColor
    property real swatchBorderWidth: genericBorderWidth
    property color swatchMarkerColor: "white"
    property color swatchMarkerBorderColor: secondaryBorderColor
    property real swatchMarkerBorderWidth: genericBorderWidth

    // Slide float control
    property real slideFloatControlForcedWidthVal: 60 * pixelRatio
    property real slideFloatControlBorderWidth: genericBorderWidth
    property color slideFloatControlBorderColor: "#bbb"
    property color slideFloatControlBorderColorInvalid: "#Fbb"
    property color slideFloatControlBGColor: "#FFFFFF"
    property color slideFloatControlBGColorUndesirable: "#FFb"
    property real slideFloatControlRadius: genericCornerRadius
    property color slideFloatControlEnabled: "#808080"
    property color slideFloatControlDisabled: "#b8b8b8"
    // A value the user set reads dark; the grey above is the placeholder's.
    property color valueTextColor: "#333333"
    property real slideFloatControlArrowIconSize: genericIconButtonSize

    // Align Buttons
    property real alignButtonWidthHeight: genericButtonHeight
    property real alignButtonRadius: genericCornerRadius

    // Transform Handles
    property color staticItemBorderColor: mainHighlightColor
    property color liveItemBorderColor: mainHighlightColor
    property color lockedItemBorderColor: secondaryHighlightColor
    property real itemBorderWidth: genericBorderWidth
    property real cornerHandleBorderWidth: itemBorderWidth
    property real pivotHandleBorderWidth: itemBorderWidth
    property real rotationHandleBorderWidth: itemBorderWidth
    property real cornerHandlesWidthHeight: 8 * pixelRatio
    property real cornerHandlesRadius: cornerHandlesWidthHeight / 2
    property real rotationHandleWidthHeight: 10 * pixelRatio
    property real rotationHandleRadius: 0 * pixelRatio
    property real pivotHandleWidthHeight: 8 * pixelRatio
    property real pivotHandleRadius: pivotHandleWidthHeight / 2
    property color cornerHandlesBorderColor: mainHighlightColor
    property color cornerHandlesFillColor: "white"
    property color rotationHandleBorderColor: mainHighlightColor
    property color rotationHandleFillColor: "white"
    property color pivotHandleBorderColor: mainHighlightColor
    property color pivotHandleFillColor: "white"
    property color rotationHandleArmColor: mainHighlightColor
    property real rotationHandleArmWidth: itemBorderWidth
    property real rotationHandleArmLength: 15 * pixelRatio
    property real rotationHandleRotation: 45
    property color lockedIndicatorBoxColor: secondaryHighlightColor
    property real lockedIndicatorBoxWidth: 16 * pixelRatio
    property real lockedIndicatorBoxHeight: 16 * pixelRatio
    property real lockedIndicatorRightMargin: 0 * pixelRatio

    // Dynamic Text pick
    property real dynamicTextPickLineWidth: 1 * pixelRatio

    // Anchors
    property real anchorCircleLineWidth: 1 * pixelRatio
    property real anchorCircleRadius: genericCornerRadius
    property real anchorCircleMouseAreaMargins: -4 * pixelRatio
    property real anchorEdgeWidth: 2 * pixelRatio
    property real anchorEdgeWidthCanvasMode: 1 * pixelRatio
    property real anchorEdgeDropAreaMargins: -5 * pixelRatio
    property real anchorResetRotationButtonHeight: genericButtonHeight
    property real anchorOffsetEditorWidth: 70 * pixelRatio
    property real anchorOffsetEditorMargin: genericMarginsAndSpacing

    // Snapping lines
    property color snappingLineColor: secondaryHighlightColor

    // Popover Panel Attributes
    property color popoverColor: breadcrumbsBarColor
    property color popoverBottomBarColor: breadcrumbsBarColor
    property color popoverLeftBarColor: breadcrumbsBarColor
    property color popoverBorderColor: mainBorderColor
    property color popoverTitleColor: "#787878"
    property real popoverInitialWidth: 225 * pixelRatio
    property real popoverInitialHeight: 420 * pixelRatio
    property real popoverCornerRadius: genericCornerRadius
    property real popoverBorderWidth: genericBorderWidth
    property real popoverTitleBarHeight: 35 * pixelRatio
    property real popoverTitleFontPixelSize: mediumFontPixelSize
    property real popoverPinButtonHeightWidth: 20 * pixelRatio
    property real popoverPinButtonBorderWidth: 0 * pixelRatio
    property color popoverPinnedButtonColor: secondaryHighlightColor
    property color popoverPinnedInactiveColor: "#DFDFDF"
    property color popoverLockButtonInactiveColor: "#DFDFDF"
    property color popoverLockButtonActiveColor: "#FFA9A9"
    property real popoverBottomBarHeight: popoverTitleBarHeight
    property real popoverBottomBarTopMargin: 0 * pixelRatio
    property real popoverBottomBarButtonSpacing: 4 * pixelRatio
    property real popoverBottomButtonRightMargin: 4 * pixelRatio
    property real popoverBottomBarButtonImageMargin: 3 * pixelRatio
    property real popoverBottomBarButtonHeight: genericButtonHeight
    property real popoversActionsBarHeight: 28 * pixelRatio
    property real popoverContentLeftMargin: 1 * pixelRatio
    property real popoverContentRightMargin: 1 * pixelRatio
    property real popoverContentHeight: 342 * pixelRatio

    // Palette
    property real palettesListRowHeight: 50 * pixelRatio
    property real palettesListSwatchesHeight: 35 * pixelRatio
    property real swatchInUseMarkerMargin: 2 * pixelRatio

    // Properties
    property real propertiesPopoverWidth: 290 * pixelRatio
    property real propertiesPopoverHeight: 540 * pixelRatio
    property real propertiesPopoverRightMargin: 20 * pixelRatio
    property real propertiesMarginsAndSpacing: genericMarginsAndSpacing
    property color propertyLabelColor: textButtonInactiveColor
    property real propertyLabelFontPixelSize: smallFontPixelSize
    property real propertyRowHeight: genericRowHeight
    property real propertyRowSpacing: 8 * pixelRatio
    property real propertyButtonSize: genericButtonHeight
    property real propertySingleCharLabelWidth: 14 * pixelRatio
    property color propertyValueTextColor: "#808080"
    property real slxTexturePropertiesBrowserHeight: 180 * pixelRatio

    // Combo boxes
    property real comboBoxHeight: propertyRowHeight
    property real comboBoxTextSize: 13 * pixelRatio
    property real comboBoxTextLeftMargin: smallerMarginsAndSpacing
    property real comboBoxTextRightMargin: genericMarginsAndSpacing
    property color comboBoxTextColor: "#808080"
    property color comboBoxTextColorDisabled: "#b8b8b8"

    // Switches
    property real switchHeight: propertyRowHeight
    property real switchGrooveWidth: 38 * pixelRatio
    property real switchGrooveHeight: switchHeight
    property real switchGrooveRadius: 12 * pixelRatio
    property real switchHandleWidth: 22 * pixelRatio
    property real switchHandleHeight: 10 * pixelRatio
    property real switchHandleRadius: 11 * pixelRatio
    property real switchHandleBorderWidth: 2 * pixelRatio
    property color switchHandleColor: "#F5F5F5"
    property color switchValueTrueColor: secondaryHighlightColor
    property color switchValueFalseColor: "gray"

    // Search Bars
    property real searchBarHeight: genericButtonHeight
    property real searchBarLeftMargin: 9 * pixelRatio
    property real searchBarRightMargin: 9 * pixelRatio
    property real searchBarBottomMargin: 9 * pixelRatio
    property real searchBarFontPixelSize: smallFontPixelSize
    property real searchBarTextMaxLength: 16
    property color searchBarTextColor: "#9e9f9f"
    property color searchBarBackgroundColor: "white"
    property real searchBarBackgroundCornerRadius: 3 * pixelRatio
    property real searchBarImageWidthHeight: 0.65 * searchBarHeight
    property real searchBarImageLeftMargin: 3 * pixelRatio
    property real searchBarBorderWidth: genericBorderWidth
    property color searchBarBorderColor: "#bbb"
    property real searchBarGridListButtonMargin: 2 * pixelRatio

    // Color Picker
    property real swatchListItemHeight: 25 * pixelRatio
    property real swatchListItemFontPixelSize: smallFontPixelSize
    property bool swatchListItemTextBold: true
    property real swatchListItemTextMarginH: genericMarginsAndSpacing
    property real swatchListItemTextOpacity: 0.75
    property real swatchListItemTextActiveOpacity: 1
    property real colorPickerSwatchSize: 20 * pixelRatio
    property real hexFontPixelSize: 19 * pixelRatio
    property bool hexFontBold: true
    property real hexMessageFontPixelSize: smallFontPixelSize
    property bool hexMessageFontBold: false
    property real hexMessageTextOpacity: 0.75
    property real hexDragIconSize: 30 * pixelRatio
    property real colorPickerWidth: 240 * pixelRatio
    property real colorPickerHeight: 445 * pixelRatio
    property real colorPickerDefaultPosRightMargin: 40 * pixelRatio
    property real colorPickerDefaultPosBottomMargin: 50 * pixelRatio
    property real colorPickerButtonHeight: propertyRowHeight
    property real colorPickerWheelSize: 180 * pixelRatio
    property real colorPickerPipetteWidth: 20 * pixelRatio
    property real colorSliderWidgetSize: 20 * pixelRatio
    property real colorSliderTextFieldWidth: 60 * pixelRatio

    // Thumbs List
    property real thumbsListMaximumHeight: 400 * pixelRatio
    property real thumbsListItemHeight: 100 * pixelRatio
    property color thumbsListBackgroundColor: "#f7f7f7"
    property real thumbsListTitleBarHeight: 30 * pixelRatio
    property color thumbsListTitleBarColor: "#e0e3ea"
    property color thumbsListTitleBarInactiveColor: "#f7f7f7"
    property color thumbsListThumbBackgroundColor: "white"
    property real thumbsListColorSwatchWidth: 4 * pixelRatio
    property color thumbsListColorSwatchDefault: "#888"
    property real thumbsListMarginsAndSpacing: genericMarginsAndSpacing
    property real thumbsListTitleBarTextLeftMargin: 8 * pixelRatio
    property real thumbsListTitleBarTextMaxLength: 30
    property real thumbsListTitleBarFontPixelSize: smallFontPixelSize
    property color thumbsListTitleBarTextColor: "black"
    property color thumbsListTitleBarCurrentTextColor: "#777"
    property color thumbsListTitleBarTextEditColor: thumbsListTitleBarTextColor

    // Toolbar
    property real toolbarLeftMargin: 16 * pixelRatio
    property real toolbarHeight: 40 * pixelRatio
    property real toolbarCornerRadius: genericCornerRadius
    property color toolbarBackgroundColor: "#AAdddddd"
    property color toolbarBorderColor: mainBorderColor
    property real toolbarBorderWidth: 0 * pixelRatio
    property real toolbarMargin: 4 * pixelRatio
    property real toolbarButtonSpacing: 0 * pixelRatio
    property real toolbarButtonSize: 32 * pixelRatio
    property real toolbarButtonIconMargin: 8 * pixelRatio
    property real toolbarButtonHighlightCornerRadius: genericCornerRadius
    property color toolbarHighlightColor: secondaryHighlightColor

    // VE Filters
    property real filterButtonWidth: 20 * pixelRatio
    property real filterButtonIconMargin: 4 * pixelRatio
    property color filterButtonBackgroundColor: "#ffeeeeee"
    property color filterButtonHoveredColor: secondaryHighlightColor
    property color filterButtonClickedColor: "#fffafafa"
    property real filterEditorComboBoxWidth: 70 * pixelRatio

    // Global Rules
    property real globalRulesPanelMinimalWidth: 400 * pixelRatio
    property color globalRulesPanelBackgroundColor: "#ffdddddd"
    property color globalRulesPanelSeparatorColor: "#ff777777"
    property real globalRulesRowHeight: 30 * pixelRatio
    property real globalRulesJoinListItemHeight: 60 * pixelRatio

    // Variants list
    property real variantsPopoverUndockedHeight: 300 * pixelRatio
    property real variantsListFontPixelSize: smallFontPixelSize
    property color variantsListItemBGColor: "#ddd"
    property color variantsListItemBorderColor: mainHighlightColor

    // Update Window
    property real updateWindowInitialWidth: 400 * pixelRatio
    property real updateWindowInitialHeight: 250 * pixelRatio
    property real updateWindowMinimalWidth: 180 * pixelRatio
    property real updateWindowMinimalHeight: 160 * pixelRatio

    // Legal Window
    property real legalWindowInitialWidth: 700 * pixelRatio
    property real legalWindowInitialHeight: 250 * pixelRatio

    // Palette Manager Window
    property real paletteManagerWindowWidth: 800 * pixelRatio
    property real paletteManagerWindowHeight: 600 * pixelRatio

    // Collection Manager Window
    property real collectionManagerWindowWidth: 800 * pixelRatio
    property real collectionManagerWindowHeight: 600 * pixelRatio

    // Embedded Manager Window
    property real embeddedManagerWindowWidth: 800 * pixelRatio
    property real embeddedManagerWindowHeight: 600 * pixelRatio

    // Export Window
    property real exportWindowWidth: 400 * pixelRatio
    property real exportWindowHeight: 600 * pixelRatio
    // The export window's typed values read as values, not as hints.
    property color exportWindowFieldTextColor: "#303030"
    property real exportWindowCompressionWidth: 100 * pixelRatio
    property real pickableLabelHighlightMarginH: 8 * pixelRatio
    property real pickableLabelHighlightMarginV: 2 * pixelRatio

    // HTML Window
    property real htmlWindowWidth: 1200 * pixelRatio
    property real htmlWindowHeight: 430 * pixelRatio

    // Consolidate Window
    property real consolidateWindowWidth: 450 * pixelRatio
    property real consolidateHintsAreaSpacing: 30 * pixelRatio
    property real consolidateHintsAreaHeight: 100 * pixelRatio

    // New Project/Sheet/Doc dialog
    property real newDialogWidth: 290 * pixelRatio
    property real newDialogHeight: 400 * pixelRatio
    property real newDialogHintsAreaSpacing: consolidateHintsAreaSpacing
    property real newDialogHintsAreaHeight: consolidateHintsAreaHeight

    // Settings Window
    property real settingsSidebarMinimalMaxWidth: 200 * pixelRatio

    // Source Browser
    property real sourceBrowserDefaultWidth: 820 * pixelRatio
    property real sourceBrowserDefaultHeight: 500 * pixelRatio
    property real sourceBrowserSidebarMinWidth: 220 * pixelRatio
    property real sourceBrowserInitialGroupHeight: 300 * pixelRatio
    property real sourceBrowserLinksHeaderSize: 28 * pixelRatio
    property real sourceBrowserLinksFontPixelSize: mediumFontPixelSize
    property real sourceBrowserPinIconSize: sourceBrowserLinksFontPixelSize
    property real sourceBrowserDiscloseIconSize: genericIconButtonSize
    property real sourceBrowserTypeFilterWidth: 100 * pixelRatio
    property real sourceBrowserCellWidth: 120 * pixelRatio
    property real sourceBrowserCellHeight: 140 * pixelRatio
    property real sourceBrowserCellTextSpacing: 2 * pixelRatio

    // Broken handles manager
    property real brokenHandlesMinWindowWidth: 448 * pixelRatio
    property real brokenHandlesMinWindowHeight: 412 * pixelRatio
    property real brokenHandlesRowHeight: 30 * pixelRatio
    property real brokenHandlesHeaderHeight: 32 * pixelRatio
    property real brokenHandlesFooterHeight: 52 * pixelRatio
    property real brokenHandlesMessageFontPixelSize: 18 * pixelRatio
    property real brokenHandlesButtonWidth: 92 * pixelRatio
    property real brokenHandlesButtonHeight: 28 * pixelRatio
    property real brokenHandlesButtonRadius: 20 * pixelRatio
    property real brokenHandlesButtonFontPixelSize: 16 * pixelRatio
    property real brokenHandlesWindowMargin: 24 * pixelRatio
    property real brokenHandlesBorderWidth: 2 * pixelRatio
    property color brokenHandlesBorderColor: "#979797"
    property real fixBrokenLinkButtonSeparator: 60 * pixelRatio
    property real brokenHandlesResourcesCellWidth: 78 * pixelRatio
    property real brokenHandlesResourcesCellHeight: 100 * pixelRatio

    // Items tree view
    property real sheetPopoverUndockedHeight: 300 * pixelRatio
    property real sheetPopoverHeaderHeight: 198 * pixelRatio
    property real sheetPopoverChangeSheetIconSize: genericIconButtonSize
    property real sheetPopoverTabHeight: 40 * pixelRatio
    property real itemsTreeNodeHeight: genericButtonHeight
    property real itemsTreeNodeIntend: 30 * pixelRatio
    property real itemsTreeGrabHandleWidth: 20 * pixelRatio
    property real itemsTreeCellSpacing: smallerMarginsAndSpacing

    // Buttons
    property real buttonBorderWidth: genericBorderWidth
    property color buttonBorderColor: "#bbb"
    property real buttonRadius: genericCornerRadius
    property color buttonBGColor: "#fff"
    property real buttonFontPixelSize: smallFontPixelSize
    property color buttonTextColor: "#555"
    property color buttonTextDisabledColor: "#AAA"

    // Scrollbar
    property real scrollbarWidth: 14 * pixelRatio
    property real scrollbarBigWidth: 25 * pixelRatio
    property real scrollbarMargins: 1 * pixelRatio
    property real scrollbarWidthTotal: scrollbarWidth + 2 * scrollbarMargins
    property color scrollbarTrackColor: "#aaa"
    property real scrollbarTrackOpacity: 0.3
    property real scrollbarMaxHeight: 50 * pixelRatio
    property color scrollbarHandleColor: "#fff"
    property real scrollbarHandleOpacity: 0.5
    property real scrollbarMouseMargin: -100 * pixelRatio
    property real scrollbarGrooveMarginH: 1 * pixelRatio
    property real scrollbarGrooveMarginV: 2 * pixelRatio

    // Label with hover bar
    property real labelWithHoverBarFontPixelSize: smallFontPixelSize
    property bool labelWithHoverBarTextBold: true
    property real labelWithHoverBarUnderlineHeight: 3 * pixelRatio

    // Separator
    property real separatorSize: 2 * pixelRatio
    property real separatorShadowOffset: 1 * pixelRatio
    property real separatorShadowSize: 1 * pixelRatio
    property color separatorMainColor: "white"
    property color separatorShadowColor: "#ebebeb"

    // Viewer tabs
    property real viewerTabsCornerRadius: genericCornerRadius

    // Documents list
    property color documentsSelectedColor: "#f1f1f1"
    property color documentsSelectedHoveredColor: "#f9f9f9"
    property color documentsHoveredColor: "#f9f9f9"

    // Selection box
    property color selectionBoxColor: "#3384C3FB"
    property color selectionBoxBorderColor: mainHighlightColor

    // Color Selector
    property real colorSelectorRadius: genericCornerRadius
    property real colorSelectorBorderWidth: genericBorderWidth
    property color colorSelectorBorderColor: mainBorderColor
    property real colorSelectorTextFieldWidth: 40 * pixelRatio

    // Import menu
    property real importMenuWidth: 160 * pixelRatio
    property real importMenuHideDistance: 10 * pixelRatio

    // Font size combo
    property real fontSizeComboWidth: 80 * pixelRatio
}
