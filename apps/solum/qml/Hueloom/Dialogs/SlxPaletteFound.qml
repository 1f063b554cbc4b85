import QtQuick 2.5
import QtQuick.Dialogs 1.2

// Asked once per canvas view when a 3D project brings colours of its own.
MessageDialog {
    // One per button: the box's own signals come more than once (Yes also
    // accepts; under widgets Ignore accepts twice).
    signal answered(string answer)

    icon: StandardIcon.Question
    title: qsTr("Embedded Colors Found")
    standardButtons: StandardButton.Yes | StandardButton.No | StandardButton.Ignore
    text: [qsTr("Hueloom has found existing colors/textures inside this file. Would you like to use these in the project?"),
           qsTr("Choose <strong>Yes</strong> to convert colors to palettes inside this project."),
           qsTr("Choose <strong>No</strong> to freeze existing colors but still allow overrides."),
           qsTr("Choose <strong>Ignore</strong> to start designing color and lighting from scratch.")].join("<br/><br/>")

    onButtonClicked: answered(clickedButton === StandardButton.Yes ? "yes"
                              : clickedButton === StandardButton.No ? "no" : "ignore")
}
