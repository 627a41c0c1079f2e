import QtQuick
import Zentrel.Core

// The right-hand column of a row: tick and time on top, the unread badge or the pin below.
Item {
    id: root

    property string deliveryStatus
    property string timeText
    property bool showBadge: false
    property string badgeText
    property bool pinned: false
    // A message to this dialog waits, marked as not sent.
    property bool sendFailed: false

    implicitWidth: 54
    implicitHeight: 42

    Row {
        anchors.top: parent.top
        anchors.right: parent.right
        spacing: 3
        Icon {
            objectName: "dialogSendFailed"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.sendFailed
            name: "error"
            size: 14
            color: AppTheme.dark.destructive
        }
        DialogStatusIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.deliveryStatus !== "" && !root.sendFailed
            status: root.deliveryStatus
        }
        Text {
            objectName: "dialogTime"
            anchors.verticalCenter: parent.verticalCenter
            text: root.timeText
            color: AppTheme.dark.muted
            font.pixelSize: 12
        }
    }
    UnreadBadge {
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        visible: root.showBadge
        text: root.badgeText
    }
    Icon {
        objectName: "pinMark"
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        visible: !root.showBadge && root.pinned
        name: "push_pin"
        size: 14
        color: AppTheme.dark.muted
    }
}
