import QtQuick 2.5
import Hueloom 2.0
import Hueloom.Brookhold 2.0

// The repositories the resource manager knows, one row each, the
// temporary one first.
ListView {
    id: list
    objectName: "repositoryList"
    implicitWidth: 300
    implicitHeight: contentHeight
    clip: true
    model: BrookholdHelper.repositoriesP
    delegate: Text {
        x: Style.smallerMarginsAndSpacing
        width: list.width - 2 * x
        height: implicitHeight + 2 * Style.smallerMarginsAndSpacing
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideMiddle
        text: modelData ? modelData.stringIdentifier : ""
    }
}
