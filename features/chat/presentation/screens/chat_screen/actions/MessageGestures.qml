import QtQuick
import Zentrel.Core
import Zentrel.Chat

// The gestures on a message row, handed to the conversation: tap (toggles while selecting),
// double tap (desktop: reply), press and hold (touch layouts: menu or toggle), secondary click
// (menu at the pointer) and the horizontal drag of swipe to reply (touch layouts).
Item {
    id: root

    property ChatScreenState chat
    property double messageId
    readonly property bool desktop: chat ? chat.desktopMode : false

    TapHandler {
        id: tap
        acceptedButtons: Qt.LeftButton
        onTapped: if (root.chat) root.chat.actions.handleMessageTap(root.messageId)
        onDoubleTapped: if (root.chat) root.chat.handleMessageDoubleTap(root.messageId)
        onPressedChanged: {
            if (!root.chat)
                return
            if (pressed)
                root.chat.actions.handlePressStarted(root.messageId, point.scenePressPosition.x, point.scenePressPosition.y)
            else
                root.chat.actions.handlePressEnded()
        }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (eventPoint) => {
            if (root.chat)
                root.chat.actions.handleSecondaryClick(root.messageId, eventPoint.scenePosition.x, eventPoint.scenePosition.y)
        }
    }
    DragHandler {
        id: swipe
        // The distance from the press point already handed over as deltas.
        property real last: 0
        function follow() {
            const total = centroid.position.x - centroid.pressPosition.x
            const dx = total - last
            last = total
            if (dx !== 0 && root.chat)
                root.chat.actions.handleSwipeUpdate(root.messageId, dx)
        }
        target: null
        enabled: root.chat !== null && !root.desktop && !root.chat.selectionMode
        yAxis.enabled: false
        onActiveChanged: {
            if (active) {
                last = 0
                follow()
            } else if (root.chat) {
                root.chat.actions.handleSwipeEnd(root.messageId, centroid.velocity.x)
            }
        }
        onCentroidChanged: if (active) follow()
    }
}
