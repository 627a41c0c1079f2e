import QtQuick
import Zentrel.Core
import Zentrel.Chat

// The desktop list's pinned rows, in pin order; a row pressed and moved is dragged at once, and
// dropping it at a gap reorders the pins. Dragging near the list's edges scrolls it.
Item {
    id: root

    required property ChatsScreenState screen
    property DialogListModel model
    property bool compact: false
    property Flickable flickable: null

    property int dragIndex: -1
    property real dragSceneY: 0
    readonly property real rowHeight: 12 + 52 + 12 + 1

    objectName: "pinnedSection"
    implicitHeight: column.height

    function gapAt(sceneY) {
        const y = mapFromItem(null, 0, sceneY).y
        return Math.max(0, Math.min(repeater.count, Math.floor(y / rowHeight + 0.5)))
    }

    Column {
        id: column
        width: root.width

    Repeater {
        id: repeater
        model: root.model
        delegate: Item {
            id: slot
            required property int index
            required property int userId
            required property string title
            required property url avatarSource
            required property bool isSelf
            required property bool isOnline
            required property string previewText
            required property bool isForwarded
            required property string draftText
            required property string timeText
            required property string deliveryStatus
            required property string badgeText
            required property bool showUnreadBadge
            required property bool isPinned
            required property bool isSelected
            required property bool isTyping
            required property string searchStatus
            required property bool isSearchStatusOnline
            required property bool sendFailed

            width: root.width
            height: row.implicitHeight
            z: root.dragIndex === index ? 10 : 0

            DialogListRow {
                id: row
                objectName: "pinned-dialog-" + slot.userId
                width: slot.width
                screen: root.screen
                compact: root.compact
                pinnedReorderIndex: slot.index
                userId: slot.userId
                title: slot.title
                avatarSource: slot.avatarSource
                isSelf: slot.isSelf
                isOnline: slot.isOnline
                previewText: slot.previewText
                isForwarded: slot.isForwarded
                draftText: slot.draftText
                timeText: slot.timeText
                deliveryStatus: slot.deliveryStatus
                badgeText: slot.badgeText
                showUnreadBadge: slot.showUnreadBadge
                isPinned: slot.isPinned
                isSelected: slot.isSelected
                isTyping: slot.isTyping
                searchStatus: slot.searchStatus
                isSearchStatusOnline: slot.isSearchStatusOnline
                sendFailed: slot.sendFailed
                y: root.dragIndex === slot.index ? slot.mapFromItem(null, 0, root.dragSceneY).y - height / 2 : 0
                opacity: root.dragIndex === slot.index ? 0.9 : 1

                onDragStarted: root.dragIndex = slot.index
                onDragMoved: sceneY => root.dragSceneY = sceneY
                onDropped: sceneY => {
                    const from = root.dragIndex
                    root.dragIndex = -1
                    root.screen.reorderPinnedDialogs(from, root.gapAt(sceneY))
                }
            }
        }
    }

    }

    // The gap the dragged row would drop into.
    Rectangle {
        visible: root.dragIndex >= 0
        x: 0
        width: root.width
        height: 2
        color: AppTheme.dark.lightBlue
        y: root.gapAt(root.dragSceneY) * root.rowHeight - 1
    }

    Timer {
        interval: 16
        repeat: true
        running: root.dragIndex >= 0 && root.flickable !== null
        onTriggered: {
            const view = root.flickable
            const y = view.mapFromItem(null, 0, root.dragSceneY).y
            const edge = 48
            let step = 0
            if (y < edge)
                step = -(edge - y) / edge
            else if (y > view.height - edge)
                step = (y - (view.height - edge)) / edge
            if (step === 0)
                return
            // Scrolls faster the nearer the pointer is to the edge (50 px per 100 ms at the edge).
            const maxY = Math.max(0, view.contentHeight - view.height)
            view.contentY = Math.max(0, Math.min(maxY, view.contentY + step * 8))
        }
    }
}
