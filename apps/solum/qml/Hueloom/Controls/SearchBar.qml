import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import Hueloom 2.0

// The search field across the top of a list or grid, with an optional
// switch between the two.
Item {
    id: bar
    property alias text: field.text
    property bool gridListButton: false
    property bool gridMode: true
    signal searchTextChanged(string text)
    signal searchTextAccepted(string text)

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.top: parent ? parent.top : undefined
    anchors.leftMargin: Style.searchBarLeftMargin
    anchors.rightMargin: Style.searchBarRightMargin
    height: Style.searchBarHeight

    TextField {
        id: field
        objectName: "searchField"
        anchors.fill: parent
        maximumLength: Style.searchBarTextMaxLength
        font.pixelSize: Style.searchBarFontPixelSize
        onTextChanged: bar.searchTextChanged(text)
        onAccepted: bar.searchTextAccepted(text)
        style: TextFieldStyle {
            textColor: Style.searchBarTextColor
            padding.left: Style.searchBarImageLeftMargin * 2 + Style.searchBarImageWidthHeight
            padding.right: bar.gridListButton ? Style.searchBarImageWidthHeight + 2 * Style.searchBarGridListButtonMargin
                                              : Style.smallerMarginsAndSpacing
            background: Rectangle {
                color: Style.searchBarBackgroundColor
                radius: Style.searchBarBackgroundCornerRadius
                border.width: Style.searchBarBorderWidth
                border.color: Style.searchBarBorderColor
            }
        }
    }
    // The magnifying glass, drawn rather than loaded.
    Canvas {
        objectName: "magnifier"
        width: Style.searchBarImageWidthHeight
        height: Style.searchBarImageWidthHeight
        anchors.left: parent.left
        anchors.leftMargin: Style.searchBarImageLeftMargin
        anchors.verticalCenter: parent.verticalCenter
        onPaint: {
            var context = getContext("2d");
            var r = width * 0.3;
            context.reset();
            context.strokeStyle = Style.searchBarTextColor;
            context.lineWidth = Math.max(1, width / 10);
            context.beginPath();
            context.arc(width * 0.4, height * 0.4, r, 0, 2 * Math.PI);
            context.moveTo(width * 0.4 + r * 0.72, height * 0.4 + r * 0.72);
            context.lineTo(width * 0.9, height * 0.9);
            context.stroke();
        }
    }
    Image {
        objectName: "gridListButton"
        visible: bar.gridListButton
        width: Style.searchBarImageWidthHeight
        height: Style.searchBarImageWidthHeight
        anchors.right: parent.right
        anchors.rightMargin: Style.searchBarGridListButtonMargin
        anchors.verticalCenter: parent.verticalCenter
        fillMode: Image.PreserveAspectFit
        source: bar.gridMode ? "qrc:/Resources/Icons/FBListView.png" : "qrc:/Resources/Icons/FBIconView.png"
        MouseAreaWithTooltip {
            objectName: "gridListArea"
            anchors.fill: parent
            tooltipWindow: typeof mainWindow !== "undefined" && mainWindow ? mainWindow.tooltipWindow : null
            tooltip: bar.gridMode ? qsTr("Display as list") : qsTr("Display as grid")
            onClicked: bar.gridMode = !bar.gridMode
        }
    }
}
