import QtQuick
import Zentrel.Core
import Zentrel.Chat

// Behind a row swiped to reply, at its right edge: a white reply icon that grows and brightens
// as the swipe nears its trigger, clipped to the uncovered width.
Item {
    id: root

    property MessageActions actions
    property real offset: 0
    readonly property var shape: actions ? actions.buildReplySwipeIndicator(offset) : ({ "width": 0, "opacity": 1, "scale": 1 })

    objectName: "replySwipeIndicator"
    width: shape.width
    visible: width > 0
    clip: true

    Icon {
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        name: "reply"
        size: 19
        color: "white"
        opacity: root.shape.opacity
        scale: root.shape.scale
    }
}
