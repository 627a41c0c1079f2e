import QtQuick
import Zentrel.Core

// A screen's title bar: centred title, optional back arrow on the left.
Rectangle {
    id: root

    property string title
    property bool showBack: false
    signal back()

    implicitHeight: 56
    color: AppTheme.dark.titleBarBackground

    ButtonBase {
        id: backButton
        objectName: "titleBarBack"
        visible: root.showBack
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 48
        height: 48
        Accessible.name: AppStrings.backName
        onClicked: root.back()

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: backButton.hovered || backButton.visualFocus ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
        }
        Icon {
            anchors.centerIn: parent
            name: "arrow_back"
            size: 24
            color: AppTheme.dark.titleBarForeground
        }
    }

    Text {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 112)
        text: root.title
        color: AppTheme.dark.titleBarTextColor
        font.pixelSize: AppTheme.dark.titleBarTextSize
        font.weight: AppTheme.dark.titleBarTextWeight
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
    }
}
