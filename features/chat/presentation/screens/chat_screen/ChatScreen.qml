import QtQuick
import QtQuick.Controls.Basic
import Zentrel.Core
import Zentrel.Autoscroll
import Zentrel.Chat

// One conversation over the wallpaper. Desktop: the voice player bar slot, the 62 px header,
// the pinned bar, the messages and the composer. Mobile: a top bar with the title in the
// middle instead of the header. Keys the text field leaves reach the conversation's Escape
// rule; a tap anywhere puts focus back into the text field.
FocusScope {
    id: screen

    required property ChatScreenState state
    readonly property bool desktop: state.desktopMode
    readonly property ChatMessageStore store: state.store
    // Holds the voice player bar (desktop, above the header).
    property alias playerBarSlot: playerBarSlot

    objectName: "chatScreen"
    focus: true

    Keys.onPressed: (event) => {
        if (screen.state.composer.handleChatEscape(event.key, true, event.isAutoRepeat))
            event.accepted = true
    }
    Keys.onReleased: (event) => {
        if (screen.state.composer.handleChatEscape(event.key, false, event.isAutoRepeat))
            event.accepted = true
    }

    ChatBackdrop {
        anchors.fill: parent

        Column {
            id: top
            width: parent.width

            Item {
                id: playerBarSlot
                objectName: "playerBarSlot"
                width: parent.width
                height: childrenRect.height
                visible: screen.desktop

                VoicePlayerBar {
                    objectName: "voicePlayerBar"
                    width: parent.width
                    playback: screen.state.voicePlayback
                }
            }

            Rectangle {
                objectName: "chatHeader"
                width: parent.width
                height: screen.desktop ? 62 : 56
                color: AppTheme.dark.screenBackground

                HoverButton {
                    id: back
                    visible: !screen.desktop && screen.state.hasCloseAction
                    anchors.left: parent.left
                    anchors.leftMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "arrow_back"
                    size: 24
                    boxSize: 48
                    onClicked: screen.state.close()
                }
                HeaderOrSelectionBar {
                    anchors.fill: parent
                    state: screen.state
                    desktop: screen.desktop
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: AppTheme.dark.hairline
                }
            }

            PinnedMessageBar {
                width: parent.width
                state: screen.state
            }
        }

        StorageUnavailablePanel {
            visible: screen.state.storageUnavailable
            anchors.centerIn: parent
            onRetry: screen.state.retryStorage()
        }

        MessageHistory {
            id: history
            objectName: "messageHistory"
            visible: !screen.state.storageUnavailable
            anchors.top: top.bottom
            anchors.bottom: composerArea.top
            width: parent.width
            controller: screen.state.list

            Spinner {
                objectName: "loadingSpinner"
                anchors.centerIn: parent
                visible: screen.store.isLoading
            }

            // Dragging over messages selects them; a middle click scrolls by distance.
            MessageDragSelection {
                objectName: "messageDragSelection"
                anchors.fill: parent
                flickable: list
                clock: screen.state.frameClock
                model: screen.state.messages
                onSelectionRequested: (ids) => screen.state.replaceSelection(ids)

                // Under the list: the middle presses the rows leave reach it.
                MiddleClickAutoscroll {
                    objectName: "messageAutoscroll"
                    anchors.fill: parent
                    flickable: list
                    clock: screen.state.frameClock
                }

                ListView {
                    id: list
                    objectName: "messageList"
                    anchors.fill: parent
                    visible: !screen.store.isLoading
                    clip: true
                    model: screen.state.messages
                    verticalLayoutDirection: ListView.BottomToTop
                    boundsBehavior: Flickable.StopAtBounds
                    reuseItems: true
                    cacheBuffer: 320
                    // No current item: it would pull an invisible highlight after every insert at
                    // 400 px/s, drawing frames for seconds.
                    currentIndex: -1
                    highlightFollowsCurrentItem: false

                    // The newest end (at the bottom of the reversed list): a little air.
                    header: Item {
                        width: ListView.view ? ListView.view.width : 0
                        height: 8
                    }
                    // The oldest end: a progress indicator while older messages exist.
                    footer: Item {
                        id: olderEnd
                        width: ListView.view ? ListView.view.width : 0
                        height: screen.store.hasMore ? 48 : 0
                        Spinner {
                            objectName: "olderMessagesSpinner"
                            anchors.centerIn: parent
                            size: 24
                            visible: screen.store.hasMore
                            // The view keeps its footer while it is scrolled away: turning there would
                            // draw a frame after frame nobody sees.
                            running: visible && olderEnd.y + olderEnd.height > list.contentY
                                     && olderEnd.y < list.contentY + list.height
                        }
                    }

                    delegate: MessageRow {
                        width: ListView.view.width
                        chat: screen.state
                    }

                    ScrollBar.vertical: ScrollBar {}

                    // The list takes the presses on its empty part, so the screen's own tap
                    // handler never hears of them.
                    TapHandler {
                        onTapped: screen.state.handleTapAnywhere()
                    }

                    Component.onCompleted: screen.state.list.listView = list
                }
            }
        }

        Column {
            id: composerArea
            visible: !screen.state.storageUnavailable
            anchors.bottom: parent.bottom
            width: parent.width

            ComposerContextBar {
                width: parent.width
                composer: screen.state.composer
                desktop: screen.desktop
            }
            ComposerInputRow {
                width: parent.width
                composer: screen.state.composer
                conversation: screen.state
                recorder: screen.state.voiceRecorder
                caret: screen.state.caret
                desktop: screen.desktop
                showDivider: screen.desktop && screen.state.composer.mode === ChatComposer.Plain
            }
        }
    }

    TapHandler {
        onTapped: screen.state.handleTapAnywhere()
    }

    MessageActionsHost {
        anchors.fill: parent
        state: screen.state
    }
}
