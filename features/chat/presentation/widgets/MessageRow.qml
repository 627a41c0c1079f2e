import QtQuick
import Zentrel.Core
import Zentrel.Chat

// One message of the conversation: the bubble (forward header, quoted block, linked text, and
// the meta line with edited label, pin, time and status), the avatar column on desktop, the
// highlight behind the row.
Item {
    id: row

    property ChatScreenState chat

    required property int index
    required property double messageId
    required property bool outgoing
    required property bool pending
    required property bool sendFailed
    required property int status
    required property bool isVoice
    required property string body
    required property string styledBody
    required property string timeText
    required property bool edited
    required property bool pinned
    required property bool selected
    required property bool highlighted
    required property bool showAvatar
    required property int bottomSpacing
    required property color bubbleColor
    required property int metaPadding
    required property bool forwarded
    required property string forwardLabel
    required property bool hasReply
    required property string replySender
    required property string replyPreview
    required property int replyKind
    required property bool replyTappable
    required property int replyMinWidth
    required property var replyMessageId
    required property real swipeOffset
    required property string dayLabel

    readonly property bool desktop: chat ? chat.desktopMode : false
    readonly property real sidePadding: desktop ? 20 : 12
    readonly property real bubbleLimit: Math.min(420, width - 2 * sidePadding - (desktop ? 42 : 48))
    readonly property real innerLimit: bubbleLimit - 20
    // The first message of a day has the day's chip above it.
    readonly property real chipSpace: dayLabel !== "" ? 44 : 0
    // Touch layouts: the row follows a swipe to reply and slides back when it ends.
    property real swipeShift: desktop ? 0 : swipeOffset
    Behavior on swipeShift { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }

    objectName: "messageRow"
    implicitHeight: chipSpace + bubble.height + bottomSpacing
    // A screen reader reads the row as a list item: its text, then its time.
    Accessible.role: Accessible.ListItem
    Accessible.name: isVoice ? AppStrings.voiceMessage : body
    Accessible.description: timeText

    DayChip {
        objectName: "dayChip"
        visible: row.dayLabel !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        y: (row.chipSpace - height) / 2
        text: row.dayLabel
    }

    // Below the content, so links, the quoted block and the failed mark take their own taps.
    MessageGestures {
        anchors.fill: parent
        anchors.topMargin: row.chipSpace
        chat: row.chat
        messageId: row.messageId
    }

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: row.chipSpace
        color: row.highlighted ? Qt.rgba(0xD5 / 255, 0xD6 / 255, 0xD2 / 255, 0.16) : "transparent"
        Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutQuad } }
    }

    Avatar {
        objectName: "messageAvatar"
        visible: row.desktop && row.showAvatar
        x: row.sidePadding
        y: bubble.y + bubble.height - height
        size: 34
        source: row.outgoing ? (row.chat ? row.chat.ownAvatarSource : "") : (row.chat ? row.chat.peerAvatarSource : "")
        tint: row.outgoing ? AppTheme.dark.accent : AppTheme.dark.raisedSurface
        tintOpacity: row.outgoing ? 0.22 : 1
        borderColor: AppTheme.dark.hairline
        borderWidth: 1
    }

    ReplySwipeIndicator {
        anchors.right: parent.right
        y: bubble.y
        height: bubble.height
        actions: row.chat ? row.chat.actions : null
        offset: row.swipeShift
    }

    MessageBubbleSurface {
        id: bubble
        objectName: "messageBubble"
        x: row.desktop ? row.sidePadding + 34 + 8
                       : (row.outgoing ? row.width - row.sidePadding - width : row.sidePadding) + row.swipeShift
        y: row.chipSpace
        width: Math.min(row.bubbleLimit, content.contentWidth + 20)
        height: content.height + 7 + 8
        bubbleColor: row.bubbleColor
        selected: row.selected

        Column {
            id: content
            x: 10
            y: 7
            width: bubble.width - 20
            spacing: 0

            readonly property real contentWidth: Math.max(forwardLine.visible ? forwardLine.implicitWidth : 0,
                                                          reply.visible ? reply.implicitWidth : 0,
                                                          row.isVoice ? voiceLine.implicitWidth
                                                                      : Math.min(text.implicitWidth, row.innerLimit))

            Row {
                id: forwardLine
                visible: row.forwarded
                spacing: 4
                height: visible ? implicitHeight + 4 : 0
                Icon {
                    name: "forward"
                    size: 13
                    color: AppTheme.dark.lightBlue
                    anchors.verticalCenter: forwardText.verticalCenter
                }
                Text {
                    id: forwardText
                    width: Math.min(implicitWidth, row.innerLimit - 17)
                    text: { AppStrings.isRu; return AppStrings.forwardedFrom(row.forwardLabel) }
                    color: AppTheme.dark.lightBlue
                    font.pixelSize: 12
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            Item {
                visible: row.hasReply
                width: parent.width
                height: visible ? reply.height + 6 : 0
                MessageReplyBlock {
                    id: reply
                    objectName: "replyBlock"
                    width: parent.width
                    sender: row.replySender
                    preview: row.replyPreview
                    kind: row.replyKind
                    outgoing: row.outgoing
                    tappable: row.replyTappable
                    minWidth: row.replyMinWidth
                    onTapped: if (row.chat) row.chat.openQuotedMessage(row.replyMessageId)
                }
            }

            SpacedText {
                id: text
                objectName: "messageText"
                visible: !row.isVoice
                width: Math.min(implicitWidth, parent.width)
                // The failed mark comes with a delete cross beside it.
                rightPadding: row.metaPadding + (row.sendFailed ? 20 : 0)
                text: row.styledBody !== "" ? row.styledBody : row.body
                textFormat: row.styledBody !== "" ? Text.StyledText : Text.PlainText
                color: "white"
                linkColor: AppTheme.dark.lightBlue
                font.pixelSize: 15
                lineHeightFactor: 1.35
                wrapMode: Text.Wrap
                onLinkActivated: (link) => { if (row.chat) row.chat.openLinkInMessage(row.messageId, parseInt(link)) }

                HoverHandler {
                    cursorShape: text.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
                }
            }

            // A voice message's body carries its own time and status line.
            Loader {
                id: voiceLine
                objectName: "voiceBodySlot"
                active: row.isVoice && row.chat !== null
                visible: active
                sourceComponent: VoiceMessageBody {
                    playback: row.chat.voicePlayback
                    messageId: row.messageId
                    outgoing: row.outgoing
                    pinned: row.pinned
                    timeText: row.timeText
                    status: row.status
                    failed: row.sendFailed
                    onRetry: row.chat.composer.resendFailedMessage(row.messageId)
                    onDiscard: row.chat.composer.discardFailedMessage(row.messageId)
                }
            }
        }

        Row {
            id: meta
            objectName: "messageMeta"
            visible: !row.isVoice
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 6
            spacing: 4

            Text {
                visible: row.edited
                text: AppStrings.editedMessageLabel
                color: AppTheme.dark.muted
                font.pixelSize: 11
                anchors.verticalCenter: parent.verticalCenter
            }
            Icon {
                visible: row.pinned
                name: "push_pin"
                size: 12
                color: AppTheme.dark.muted
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: row.timeText
                color: AppTheme.dark.muted
                font.pixelSize: 11
                anchors.verticalCenter: parent.verticalCenter
            }
            MessageStatusMark {
                visible: row.outgoing
                status: row.status
                failed: row.sendFailed
                anchors.verticalCenter: parent.verticalCenter
                onRetry: if (row.chat) row.chat.composer.resendFailedMessage(row.messageId)
                onDiscard: if (row.chat) row.chat.composer.discardFailedMessage(row.messageId)
            }
        }
    }
}
