import QtQuick
import Zentrel.Core
import Zentrel.Chat

// The composer's primary button. With text it sends on a tap; without text a press and hold
// records a voice message (slide up to lock, away to cancel), and a locked recording is sent
// by a tap. While recording, a halo pulses with the input level and a lock hint stands above.
Item {
    id: root

    required property VoiceRecorder recorder
    property bool desktopMode: true
    property bool composerHasText: false
    property string iconName: composerHasText || recorder.recordingLocked ? "send" : "mic"
    property real iconSize: desktopMode ? 20 : 22
    property real buttonSize: desktopMode ? 34 : 48

    // The tap action: the composer's send, or stopping and sending a locked recording.
    signal tapped()

    readonly property bool recordingShown: recorder.isRecording && !composerHasText
    readonly property real level: recorder.recordingLevel

    implicitWidth: buttonSize
    implicitHeight: buttonSize

    RecordingHalo {
        objectName: "recordingHalo"
        anchors.centerIn: parent
        width: root.buttonSize + (root.desktopMode ? 18 : 10)
        height: width
        shown: root.recordingShown
        level: root.level
        cancelArmed: root.recorder.recordingCancelArmed
        desktopMode: root.desktopMode
    }

    RecordingLockIndicator {
        objectName: "recordingLockIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.buttonSize + 20
        visible: root.recordingShown && !root.recorder.recordingLocked
        desktopMode: root.desktopMode
    }

    ButtonBase {
        id: button
        objectName: "primaryButton"
        anchors.fill: parent
        Accessible.name: root.iconName === "send" ? AppStrings.sendName : AppStrings.voiceMessage
        onClicked: root.tapped()

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: root.recorder.recordingCancelArmed ? "#8E2A2A"
                                                      : button.down ? Qt.darker(AppTheme.dark.accent, 1.15)
                                                                    : AppTheme.dark.accent
            Behavior on color { ColorAnimation { duration: 120 } }
        }
        Icon {
            objectName: "primaryButtonIcon"
            anchors.centerIn: parent
            name: root.iconName
            size: root.iconSize + (root.desktopMode && root.recordingShown ? 3 * root.level : 0)
            color: "white"
        }
    }

    // Press and hold, only while there is no text and the recording is not locked; positions
    // are the button's own.
    MouseArea {
        objectName: "voicePressArea"
        anchors.fill: parent
        enabled: !root.composerHasText && !root.recorder.recordingLocked
        preventStealing: true
        cursorShape: Qt.PointingHandCursor
        onPressed: mouse => root.recorder.handleVoicePressStart(Qt.point(mouse.x, mouse.y))
        onPositionChanged: mouse => root.recorder.handleVoicePointerMove(Qt.point(mouse.x, mouse.y))
        onReleased: root.recorder.handleVoicePressEnd()
        onCanceled: root.recorder.handleVoicePressEnd()
    }
}
