import QtQuick
import Zentrel.Core
import Zentrel.Chat

// The narrow column left of the list with the home layout's menu button.
Rectangle {
    id: root

    required property ChatsScreenState screen

    implicitWidth: 70
    color: "#26242C"

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: AppTheme.dark.hairline
    }

    ButtonBase {
        objectName: "desktopMenuButton"
        width: 54
        height: 54
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        Accessible.name: AppStrings.menuName
        onClicked: root.screen.triggerDesktopMenuButton()

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: parent.down ? Qt.rgba(1, 1, 1, 0.08) : parent.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
        }
        Icon {
            anchors.centerIn: parent
            name: "menu"
            size: 28
            color: "white"
        }
    }
}
