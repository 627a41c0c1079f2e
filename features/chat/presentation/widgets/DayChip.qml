import QtQuick
import Zentrel.Core

// The date between messages of different days, centred over the wallpaper.
Rectangle {
    id: root

    property alias text: label.text

    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight + 10
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: Qt.rgba(0x23 / 255, 0x22 / 255, 0x29 / 255, 0.86)
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    Text {
        id: label
        anchors.centerIn: parent
        color: AppTheme.dark.lightButtonFace
        font.pixelSize: 13
        font.weight: Font.Medium
    }
}
