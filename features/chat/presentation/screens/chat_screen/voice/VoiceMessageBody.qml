import QtQuick
import QtQuick.Layouts
import Zentrel.Core
import Zentrel.Chat

// The body of a voice message inside its bubble: the play/pause button and the waveform, then
// the duration, the pin mark, the time and, for own messages, the delivery mark (or the
// not-sent mark with its send-again and delete actions).
Item {
    id: root

    required property VoicePlayback playback
    required property real messageId
    property bool outgoing: false
    property bool pinned: false
    property string timeText
    // ChatMessageStatus: 0 pending, 1 sent, 2 delivered, 3 read.
    property int status: 1
    // An own message that could not be sent: the red mark sends it again, the cross deletes it.
    property bool failed: false

    signal retry()
    signal discard()

    readonly property var body: playback.voiceBody(messageId)
    readonly property bool active: playback.hasActiveVoice && playback.activeVoiceMessageId === messageId
    readonly property bool playing: active && !playback.voicePaused

    implicitWidth: body.width
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column

        width: root.width
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 9

            ButtonBase {
                objectName: "voicePlayButton"
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                Accessible.name: root.playing ? AppStrings.pauseName : AppStrings.playName
                onClicked: root.playback.toggle(root.messageId)

                Rectangle {
                    anchors.fill: parent
                    radius: 16
                    color: root.outgoing ? Qt.rgba(1, 1, 1, 0.18) : AppTheme.dark.accent
                }
                Icon {
                    objectName: "voicePlayIcon"
                    anchors.centerIn: parent
                    name: root.playing ? "pause" : "play_arrow"
                    size: 22
                }
            }

            VoiceWaveform {
                objectName: "voiceWaveform"
                Layout.fillWidth: true
                Layout.preferredHeight: 22
                bars: root.body.bars
                outgoing: root.outgoing
                playedBars: root.active ? Math.floor(root.playback.activeProgress * root.body.barCount) : 0
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            Text {
                objectName: "voiceDuration"
                text: root.body.durationText
                color: AppTheme.dark.muted
                font.pixelSize: 11
            }
            Item { Layout.fillWidth: true }
            Icon {
                visible: root.pinned
                name: "push_pin"
                size: 12
                color: AppTheme.dark.muted
            }
            Text {
                text: root.timeText
                color: AppTheme.dark.muted
                font.pixelSize: 11
            }
            MessageStatusMark {
                visible: root.outgoing
                status: root.status
                failed: root.failed
                onRetry: root.retry()
                onDiscard: root.discard()
            }
        }
    }
}
