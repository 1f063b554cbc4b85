import QtQuick 2.5
import QtQuick.Layouts 1.1
import Hueloom.Controls 2.0

Separator {
    Layout.columnSpan: 2
    Layout.fillWidth: true
}
