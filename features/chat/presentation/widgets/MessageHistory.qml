import QtQuick
import Zentrel.Core
import Zentrel.Chat

// The message list (or its progress indicator) full size, with the round jump-to-latest button
// that shows while the list is away from its newest end.
Item {
    id: root

    required property MessageListController controller
    default property alias content: holder.data

    readonly property bool jumpShown: controller.attached && controller.offset > 0.5

    Item {
        id: holder
        anchors.fill: parent
    }

    ButtonBase {
        id: jump
        objectName: "jumpToLatest"
        width: 42
        height: 42
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        enabled: root.jumpShown
        activeFocusOnTab: root.jumpShown
        opacity: root.jumpShown ? 1 : 0
        Accessible.name: AppStrings.jumpToLatestName
        onClicked: root.controller.scrollToLatest()
        transform: Translate {
            y: root.jumpShown ? 0 : jump.height * 1.4
            Behavior on y { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
        }
        Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: jump.hovered ? "#2C2B33" : AppTheme.dark.raisedSurface
            border.width: 1
            border.color: AppTheme.dark.hairline
        }
        Icon {
            anchors.centerIn: parent
            name: "keyboard_arrow_down"
            size: 26
            color: "white"
        }
    }
}
