import QtQuick 2.5
import QtQuick.Layouts 1.1
import Hueloom 2.0
import Hueloom.Controls 2.0

// Two labelled slide fields side by side sharing one range.
RowLayout {
    id: slider
    property string xLabel: qsTr("X")
    property string yLabel: qsTr("Y")
    property double xValue: 0
    property double yValue: 0
    property bool xEnabled: true
    property bool yEnabled: true
    property double minimum: 0
    property double maximum: 100
    property int decimals: 0
    property double speedMultiplier: 1.0
    property string dimensionString
    readonly property alias xField: xSlide
    readonly property alias yField: ySlide
    signal xValueAccepted(double x)
    signal yValueAccepted(double y)

    spacing: Style.smallerMarginsAndSpacing

    PropertyLabel { text: slider.xLabel }
    SlideFloatControl {
        id: xSlide
        objectName: "xSlide"
        Layout.fillWidth: true
        enabled: slider.xEnabled
        minimum: slider.minimum
        maximum: slider.maximum
        decimals: slider.decimals
        speedMultiplier: slider.speedMultiplier
        dimensionString: slider.dimensionString
        onSlideValueChanged: slider.xValueAccepted(value)
    }
    Binding { target: xSlide; property: "value"; value: slider.xValue }
    PropertyLabel { text: slider.yLabel }
    SlideFloatControl {
        id: ySlide
        objectName: "ySlide"
        Layout.fillWidth: true
        enabled: slider.yEnabled
        minimum: slider.minimum
        maximum: slider.maximum
        decimals: slider.decimals
        speedMultiplier: slider.speedMultiplier
        dimensionString: slider.dimensionString
        onSlideValueChanged: slider.yValueAccepted(value)
    }
    Binding { target: ySlide; property: "value"; value: slider.yValue }
}
