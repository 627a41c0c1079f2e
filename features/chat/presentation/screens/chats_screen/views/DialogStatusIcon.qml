import QtQuick
import Zentrel.Core

// The tick of the last message: one grey check when sent, two blue ones when delivered or read.
Item {
    id: root

    property string status // "sent", "delivered", "read"

    readonly property bool doubleTick: status === "delivered" || status === "read"

    implicitWidth: doubleTick ? 18 : 14
    implicitHeight: 14

    Icon {
        x: 0
        anchors.verticalCenter: parent.verticalCenter
        name: "done"
        size: 14
        color: root.doubleTick ? AppTheme.dark.lightBlue : AppTheme.dark.muted
    }
    Icon {
        x: 5
        anchors.verticalCenter: parent.verticalCenter
        visible: root.doubleTick
        name: "done"
        size: 14
        color: AppTheme.dark.lightBlue
    }
}
