import QtQuick
import QtQuick.Layouts
import Zentrel.Core
import Zentrel.Chat

// Every piece of voice recording and playback side by side, in the states a test prepared.
Rectangle {
    id: root

    required property QtObject state
    required property VoiceRecorder held
    required property VoiceRecorder armed
    required property VoiceRecorder locked
    required property VoiceRecorder mobileHeld
    required property VoiceRecorder mobileLocked
    required property VoicePlayback playback

    color: AppTheme.dark.pageBackground

    VoicePlayerBar {
        id: bar
        objectName: "playerBar"
        anchors.top: parent.top
        width: parent.width
        playback: root.playback
    }

    ColumnLayout {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.margins: 24
        anchors.topMargin: 100
        width: 560
        spacing: 90

        Repeater {
            model: [root.held, root.armed, root.locked]

            RowLayout {
                required property VoiceRecorder modelData
                spacing: 12

                DesktopRecordingRow {
                    Layout.fillWidth: true
                    recorder: parent.modelData
                }
                RecordingActionButton {
                    objectName: parent.modelData === root.held ? "heldButton" : ""
                    recorder: parent.modelData
                    desktopMode: true
                    // As the composer does: a tap on a locked recording sends it.
                    onTapped: if (recorder.recordingLocked) recorder.stopAndSend()
                }
            }
        }

        Repeater {
            model: [root.mobileHeld, root.mobileLocked]

            RowLayout {
                required property VoiceRecorder modelData
                spacing: 10

                MobileRecordingRow {
                    Layout.fillWidth: true
                    recorder: parent.modelData
                }
                RecordingActionButton {
                    recorder: parent.modelData
                    desktopMode: false
                }
            }
        }
    }

    Column {
        anchors.top: bar.bottom
        anchors.right: parent.right
        anchors.margins: 24
        spacing: 12

        Repeater {
            model: [{ id: 1, outgoing: false, pinned: false, status: 1 },
                    { id: 2, outgoing: true, pinned: true, status: 3 },
                    { id: 3, outgoing: true, pinned: false, status: 0 }]

            MessageBubbleFrame {
                id: frame
                required property var modelData
                outgoing: modelData.outgoing

                VoiceMessageBody {
                    objectName: "voiceBody" + frame.modelData.id
                    playback: root.playback
                    messageId: frame.modelData.id
                    outgoing: frame.modelData.outgoing
                    pinned: frame.modelData.pinned
                    status: frame.modelData.status
                    timeText: "14:05"
                }
            }
        }
    }

    component MessageBubbleFrame: Rectangle {
        property bool outgoing
        default property alias content: holder.data

        width: holder.childrenRect.width + 20
        height: holder.childrenRect.height + 16
        radius: 16
        color: outgoing ? Qt.rgba(0x3A / 255, 0x51 / 255, 0x99 / 255, 0.28) : AppTheme.dark.raisedSurface

        Item {
            id: holder
            x: 10
            y: 8
            width: childrenRect.width
            height: childrenRect.height
        }
    }
}
