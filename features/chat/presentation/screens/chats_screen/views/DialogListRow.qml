import QtQuick
import Zentrel.Core
import Zentrel.Chat

// One row of a dialog list, a search result or a collapsed avatar. A tap opens the dialog; a
// secondary click (desktop) or a long press (mobile) asks for the row menu.
Item {
    id: root

    required property ChatsScreenState screen
    required property int userId
    required property string title
    required property url avatarSource
    required property bool isSelf
    required property bool isOnline
    required property string previewText
    required property bool isForwarded
    // What was typed here and not sent; it takes the preview's place.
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

    property bool compact: false
    property bool searchMode: false
    // Given by the desktop pinned section only: the row can be dragged to a new place there.
    property int pinnedReorderIndex: -1
    readonly property alias pressed: mouse.pressed
    readonly property alias hovered: mouse.containsMouse

    signal dragStarted()
    signal dragMoved(real sceneY)
    signal dropped(real sceneY)

    objectName: "dialog-item-" + userId
    // A screen reader reads the row as a list item: the name, then the last message; pressing
    // it opens the dialog as a click does.
    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.description: searchMode ? searchStatus : previewText
    Accessible.onPressAction: searchMode ? screen.openSearchResult(userId) : screen.openDialog(userId)
    implicitHeight: 12 + 52 + 12 + 1
    implicitWidth: 300
    width: ListView.view ? ListView.view.width : implicitWidth

    Rectangle {
        anchors.fill: parent
        color: root.isSelected ? Qt.rgba(0x3A / 255, 0x51 / 255, 0x99 / 255, 0.16)
                               : mouse.pressed ? Qt.rgba(1, 1, 1, 0.03)
                               : mouse.containsMouse ? Qt.rgba(1, 1, 1, 0.04) : "transparent"
    }

    Item {
        id: content
        anchors.fill: parent
        anchors.leftMargin: root.compact ? 8 : 16
        anchors.rightMargin: root.compact ? 8 : 16
        anchors.topMargin: 12
        anchors.bottomMargin: 13

        // Collapsed desktop list: the avatar alone, with a smaller badge on its corner.
        Item {
            objectName: "compactAvatar"
            visible: root.compact
            width: 52
            height: 52
            anchors.centerIn: parent
            DialogAvatar {
                anchors.fill: parent
                source: root.avatarSource
                isSelf: root.isSelf
                online: root.isOnline
            }
            UnreadBadge {
                visible: root.showUnreadBadge
                text: root.badgeText
                scale: 0.82
                transformOrigin: Item.TopRight
                x: parent.width - width + 2
                y: -2
            }
        }

        DialogAvatar {
            id: avatar
            visible: !root.compact
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            source: root.avatarSource
            isSelf: root.isSelf
            online: root.isOnline
            showPresence: !root.searchMode
        }

        Column {
            visible: !root.compact
            anchors.left: avatar.right
            anchors.leftMargin: 12
            anchors.right: meta.visible ? meta.left : parent.right
            anchors.rightMargin: meta.visible ? 10 : 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Text {
                objectName: "dialogTitle"
                width: parent.width
                text: root.title
                color: "white"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "searchStatus"
                visible: root.searchMode && root.searchStatus !== ""
                width: parent.width
                text: root.searchStatus
                color: root.isSearchStatusOnline ? "#6FA8DC" : AppTheme.dark.muted
                font.pixelSize: 13
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Item {
                visible: !root.searchMode
                width: parent.width
                height: preview.implicitHeight
                TypingPreviewText {
                    objectName: "typingPreview"
                    width: parent.width
                    visible: root.isTyping
                }
                Row {
                    objectName: "dialogDraft"
                    visible: !root.isTyping && root.draftText !== ""
                    width: parent.width
                    Text {
                        id: draftLabel
                        text: AppStrings.draftLabel
                        color: AppTheme.dark.error
                        font.pixelSize: 13
                    }
                    Text {
                        width: parent.width - draftLabel.implicitWidth
                        text: root.draftText
                        color: AppTheme.dark.muted
                        font.pixelSize: 13
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                Row {
                    visible: !root.isTyping && root.draftText === ""
                    width: parent.width
                    spacing: 3
                    Icon {
                        objectName: "forwardMark"
                        visible: root.isForwarded
                        anchors.verticalCenter: parent.verticalCenter
                        name: "forward"
                        size: 14
                        color: AppTheme.dark.muted
                    }
                    Text {
                        id: preview
                        objectName: "dialogPreview"
                        width: parent.width - (root.isForwarded ? 17 : 0)
                        text: root.previewText
                        color: AppTheme.dark.muted
                        font.pixelSize: 13
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }

        DialogMeta {
            id: meta
            visible: !root.compact && !root.searchMode
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            deliveryStatus: root.deliveryStatus
            timeText: root.timeText
            showBadge: root.showUnreadBadge
            badgeText: root.badgeText
            pinned: root.isPinned
            sendFailed: root.sendFailed
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: AppTheme.dark.hairline
    }

    MouseArea {
        id: mouse
        objectName: "rowMouse"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        pressAndHoldInterval: 500
        cursorShape: Qt.PointingHandCursor

        property bool dragging: false
        property bool dragged: false
        property real pressY: 0

        onPressed: mouse => {
            dragging = false
            dragged = false
            pressY = mouse.y
        }
        onPositionChanged: mouse => {
            // In the pinned section a press followed by a move drags the row at once.
            if (!pressed || root.pinnedReorderIndex < 0 || root.searchMode || (mouse.buttons & Qt.LeftButton) === 0)
                return
            const sceneY = mapToItem(null, mouse.x, mouse.y).y
            if (!dragging && mouse.y !== pressY) {
                dragging = true
                root.dragStarted()
            }
            if (dragging)
                root.dragMoved(sceneY)
        }
        onReleased: mouse => {
            if (dragging) {
                dragging = false
                dragged = true
                root.dropped(mapToItem(null, mouse.x, mouse.y).y)
            }
        }
        onClicked: mouse => {
            if (dragged)
                return
            if (mouse.button === Qt.RightButton) {
                if (!root.searchMode) {
                    const p = mapToItem(null, mouse.x, mouse.y)
                    root.screen.rowSecondaryClicked(root.userId, p.x, p.y)
                }
                return
            }
            if (root.searchMode)
                root.screen.openSearchResult(root.userId)
            else
                root.screen.openDialog(root.userId)
        }
        onPressAndHold: mouse => {
            // Only the mobile layout has a long press; on desktop the click still opens the row.
            if (root.screen.isDesktop || root.searchMode || dragging) {
                mouse.accepted = false
                return
            }
            const p = mapToItem(null, mouse.x, mouse.y)
            root.screen.rowLongPressed(root.userId, p.x, p.y)
        }
    }
}
