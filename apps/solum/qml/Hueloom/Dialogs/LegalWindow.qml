import QtQuick 2.5
import QtQuick.Controls 1.4
import Hueloom 2.0
import Hueloom.Controls 2.0

OberlineWindow {
    id: window
    title: qsTr("Hueloom") + " " + qsTr("Copyright (C) The Oberline. All rights reserved.")
    width: Style.legalWindowInitialWidth
    height: Style.legalWindowInitialHeight
    initialWidth: Style.legalWindowInitialWidth
    initialHeight: Style.legalWindowInitialHeight

    // The libraries the program ships with and runs on, with their licences.
    readonly property var libraries: [
        ["Qt 5.15 (with Qt WebEngine)", qsTr("GNU Lesser General Public License version 3")],
        ["log4cplus", qsTr("Apache License 2.0 and two-clause BSD licence")],
        ["SQLCipher", qsTr("three-clause BSD licence; SQLite is in the public domain")],
        ["libpng", qsTr("PNG Reference Library License version 2")],
        ["zlib", qsTr("zlib licence")],
        ["libarchive", qsTr("two-clause BSD licence")],
        ["libcurl", qsTr("curl licence (MIT style)")],
        ["CPython 3.11", qsTr("Python Software Foundation License version 2")],
        ["OpenSSL 3", qsTr("Apache License 2.0")],
        ["Boost", qsTr("Boost Software License 1.0")],
        ["SMAA area and search tables", qsTr("MIT licence")]
    ]

    ScrollView {
        objectName: "notices"
        anchors.fill: parent
        anchors.margins: Style.genericMarginsAndSpacing
        anchors.bottomMargin: closeButton.height + 2 * Style.genericMarginsAndSpacing
        horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff

        Column {
            width: window.width - 2 * Style.genericMarginsAndSpacing - Style.scrollbarWidth
            spacing: Style.smallerMarginsAndSpacing

            Text {
                objectName: "notice"
                width: parent.width
                wrapMode: Text.WordWrap
                font.pixelSize: Style.mediumFontPixelSize
                text: qsTr("This program uses the Qt toolkit, copyright (C) The Qt Company Ltd and other contributors, "
                           + "under the GNU Lesser General Public License version 3, and these libraries under their "
                           + "own licences:")
            }
            Grid {
                objectName: "libraries"
                columns: 2
                columnSpacing: 2 * Style.genericMarginsAndSpacing
                rowSpacing: Style.smallerMarginsAndSpacing
                Repeater {
                    model: window.libraries.length * 2
                    Text {
                        font.pixelSize: Style.mediumFontPixelSize
                        font.bold: index % 2 === 0
                        text: window.libraries[Math.floor(index / 2)][index % 2]
                    }
                }
            }
        }
    }
    ObButton {
        id: closeButton
        objectName: "closeButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Style.genericMarginsAndSpacing
        text: qsTr("Close")
        onClicked: WindowController.reject()
    }
}
