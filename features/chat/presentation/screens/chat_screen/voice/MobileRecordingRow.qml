import QtQuick
import Zentrel.Core
import Zentrel.Chat

// Touch: the 50 px box that replaces the text field while recording: the red dot, the elapsed
// time and the swipe-left hint or, when locked, Cancel.
Rectangle {
    id: root

    required property VoiceRecorder recorder

    implicitHeight: 50
    radius: AppTheme.dark.cornerRadius
    color: AppTheme.dark.raisedSurface

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        Rectangle {
            objectName: "recordingDot"
            anchors.verticalCenter: parent.verticalCenter
            width: 10
            height: 10
            radius: 5
            color: AppTheme.dark.destructive
            opacity: root.recorder.recordingDotVisible ? 1 : 0.24
            Behavior on opacity { NumberAnimation { duration: 220 } }
        }
        Text {
            objectName: "recordingDuration"
            anchors.verticalCenter: parent.verticalCenter
            text: root.recorder.durationTextMobile
            color: "white"
            font.pixelSize: 15
        }
    }

    HoverButton {
        objectName: "recordingCancelButton"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: root.recorder.recordingLocked
        label: AppStrings.cancelText
        size: 13
        onClicked: root.recorder.cancel()
    }

    Row {
        objectName: "swipeHint"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        visible: !root.recorder.recordingLocked
        spacing: 2

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_left"
            size: 20
            color: AppTheme.dark.muted
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: AppStrings.swipeLeftToCancel
            color: AppTheme.dark.muted
            font.pixelSize: 13
        }
    }
}
