import QtQuick
import Zentrel.Core
import Zentrel.Chat

// Desktop: what stands in the text field's place while recording: the blinking red dot, the
// elapsed time and, centred, the release hint (red while armed) or, when locked, Cancel.
Item {
    id: root

    required property VoiceRecorder recorder

    implicitHeight: 40

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Rectangle {
            objectName: "recordingDot"
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: AppTheme.dark.destructive
            opacity: root.recorder.recordingDotVisible ? 1 : 0.24
            Behavior on opacity { NumberAnimation { duration: 220 } }
        }
        Text {
            objectName: "recordingDuration"
            anchors.verticalCenter: parent.verticalCenter
            text: root.recorder.durationText
            color: "white"
            font.pixelSize: 14
        }
    }

    HoverButton {
        objectName: "recordingCancelButton"
        anchors.centerIn: parent
        visible: root.recorder.recordingLocked
        label: AppStrings.cancelText
        size: 12
        onClicked: root.recorder.cancel()
    }

    Text {
        objectName: "recordingHint"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 150)
        visible: !root.recorder.recordingLocked
        text: root.recorder.hintText(root.recorder.recordingCancelArmed, AppStrings.isRu)
        color: root.recorder.recordingCancelArmed ? AppTheme.dark.destructive : AppTheme.dark.muted
        font.pixelSize: 13
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
