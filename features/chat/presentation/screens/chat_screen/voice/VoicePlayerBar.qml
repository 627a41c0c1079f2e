import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zentrel.Core
import Zentrel.Chat

// Desktop: the thin bar above the conversation header while a voice message is active:
// previous, play/pause, next, who sent it and when, the position, mute, volume, speed, close.
Rectangle {
    id: root

    required property VoicePlayback playback

    visible: playback.playerBarVisible
    implicitHeight: visible ? 32 : 0
    color: AppTheme.dark.raisedSurface

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppTheme.dark.hairline
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        spacing: 4

        HoverButton {
            objectName: "voicePreviousButton"
            iconName: "skip_previous"
            Accessible.name: AppStrings.previousName
            size: 18
            boxSize: 26
            enabled: root.playback.hasOlderVoice
            opacity: enabled ? 1 : 0.35
            onClicked: root.playback.playAdjacentVoice(false)
        }
        HoverButton {
            objectName: "voicePauseButton"
            iconName: root.playback.voicePaused ? "play_arrow" : "pause"
            Accessible.name: root.playback.voicePaused ? AppStrings.playName : AppStrings.pauseName
            size: 20
            boxSize: 26
            onClicked: root.playback.togglePause()
        }
        HoverButton {
            objectName: "voiceNextButton"
            iconName: "skip_next"
            Accessible.name: AppStrings.nextName
            size: 18
            boxSize: 26
            enabled: root.playback.hasNewerVoice
            opacity: enabled ? 1 : 0.35
            onClicked: root.playback.playAdjacentVoice(true)
        }
        Text {
            objectName: "voiceMetaLabel"
            Layout.fillWidth: true
            Layout.leftMargin: 6
            text: root.playback.metaLabel
            color: "white"
            font.pixelSize: 12
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "voicePosition"
            text: root.playback.positionText
            color: AppTheme.dark.muted
            font.pixelSize: 12
        }
        HoverButton {
            objectName: "voiceMuteButton"
            iconName: root.playback.muted ? "volume_off" : "volume_up"
            Accessible.name: root.playback.muted ? AppStrings.unmuteName : AppStrings.muteName
            size: 17
            boxSize: 26
            onClicked: root.playback.toggleMuted()
        }
        Slider {
            id: volume
            objectName: "voiceVolumeSlider"
            Accessible.name: AppStrings.volumeName
            Layout.preferredWidth: 68
            Layout.preferredHeight: 24
            from: 0
            to: 1
            value: root.playback.voicePlaybackVolume
            onMoved: root.playback.setVolume(value)

            background: Rectangle {
                x: volume.leftPadding
                y: volume.topPadding + volume.availableHeight / 2 - height / 2
                width: volume.availableWidth
                height: 3
                radius: 1.5
                color: AppTheme.dark.hairline

                Rectangle {
                    width: volume.visualPosition * parent.width
                    height: parent.height
                    radius: 1.5
                    color: AppTheme.dark.lightBlue
                }
            }
            handle: Rectangle {
                x: volume.leftPadding + volume.visualPosition * (volume.availableWidth - width)
                y: volume.topPadding + volume.availableHeight / 2 - height / 2
                width: 10
                height: 10
                radius: 5
                color: "white"
            }
        }
        PlaybackRateButton {
            objectName: "playbackRateButton"
            playback: root.playback
        }
        HoverButton {
            objectName: "voiceCloseButton"
            iconName: "close"
            size: 17
            boxSize: 24
            onClicked: root.playback.closeVoicePlayback()
        }
    }
}
