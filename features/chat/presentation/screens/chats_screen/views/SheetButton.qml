import QtQuick
import Zentrel.Core

// A full-width pill button of the mobile bottom sheet.
ButtonBase {
    id: root

    property string text
    property color color: AppTheme.dark.destructive
    property int weight: Font.Medium

    implicitHeight: label.implicitHeight + 32
    Accessible.name: text

    Rectangle {
        anchors.fill: parent
        radius: 26
        color: root.down ? Qt.lighter(AppTheme.dark.raisedSurface, 1.3) : AppTheme.dark.raisedSurface
    }
    Text {
        id: label
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        text: root.text
        color: root.color
        font.pixelSize: 17
        font.weight: root.weight
        elide: Text.ElideRight
    }
}
