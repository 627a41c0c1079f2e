import QtQml
import QtQuick
import QtQuick.Controls.Basic
import Zentrel.Core
import Zentrel.Chat

// The text field and the primary button. Keys go to the composer first; what it leaves (a
// line break, Escape) goes on to the field and the conversation.
Rectangle {
    id: root

    required property ChatComposer composer
    required property VoiceRecorder recorder
    required property CaretBlink caret
    // Takes Up in the empty field (editing the newest own message).
    property ChatScreenState conversation: null
    property bool desktop: true
    // Shown above the row while no context bar is.
    property bool showDivider: true
    readonly property bool recording: recorder.isRecording
    readonly property alias field: area

    objectName: "composerInputRow"
    implicitHeight: Math.max(recording ? recordingRow.implicitHeight : fieldBox.height, button.height)
                    + (desktop ? 20 : 16)
    color: AppTheme.dark.screenBackground

    Rectangle {
        visible: root.showDivider
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: AppTheme.dark.hairline
    }

    FontMetrics {
        id: metrics
        font: area.font
    }

    Rectangle {
        id: fieldBox
        anchors.left: parent.left
        anchors.leftMargin: root.desktop ? 20 : 10
        anchors.right: buttonSlot.left
        anchors.rightMargin: root.desktop ? 12 : 10
        anchors.verticalCenter: parent.verticalCenter
        height: scroll.height
        radius: root.desktop ? 9 : 20
        color: AppTheme.dark.raisedSurface
        visible: !root.recording

        ScrollView {
            id: scroll
            anchors.left: parent.left
            anchors.right: parent.right
            // One to eight lines on desktop; no limit but the half screen otherwise.
            readonly property real maxHeight: root.desktop ? metrics.lineSpacing * 8 + area.topPadding + area.bottomPadding
                                                           : 240
            height: Math.min(area.implicitHeight, maxHeight)
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            // The field box above is its frame: the text scrolls inside it.
            AppTextArea {
                id: area
                objectName: "composerField"
                placeholderText: root.desktop ? AppStrings.message + "..." : AppStrings.message
                font.pixelSize: 14
                leftPadding: 14
                rightPadding: 14
                topPadding: 10
                bottomPadding: 10
                background: null
                cursorDelegate: BlinkingCaret { objectName: "composerCaret"; blink: root.caret }

                Keys.onPressed: (event) => {
                    root.caret.restart()
                    if (root.composer.handleEnterKey(event.key, event.modifiers, event.isAutoRepeat)
                            || (root.conversation && root.conversation.handleComposerUpKey(event.key, event.modifiers)))
                        event.accepted = true
                }
                onTextChanged: root.composer.text = text
            }
        }
    }

    // While recording, the recording display stands in the text field's place.
    Loader {
        id: recordingRow
        objectName: "recordingSlot"
        anchors.left: fieldBox.left
        anchors.right: fieldBox.right
        anchors.verticalCenter: parent.verticalCenter
        active: root.recording
        sourceComponent: root.desktop ? desktopRecording : mobileRecording
    }
    Component {
        id: desktopRecording
        DesktopRecordingRow { recorder: root.recorder }
    }
    Component {
        id: mobileRecording
        MobileRecordingRow { recorder: root.recorder }
    }

    Item {
        id: buttonSlot
        anchors.right: parent.right
        anchors.rightMargin: root.desktop ? 16 : 8
        anchors.verticalCenter: parent.verticalCenter
        width: root.desktop ? 44 : 48
        height: button.height

        // The primary button: sends the text, or records while there is none.
        RecordingActionButton {
            id: button
            objectName: "composerPrimaryButton"
            anchors.centerIn: parent
            recorder: root.recorder
            desktopMode: root.desktop
            composerHasText: root.composer.composerHasText
            iconName: root.composer.showsSendIcon ? "send" : "mic"
            onTapped: root.composer.primaryAction()
        }
    }

    Connections {
        target: root.composer
        function onTextReplaced() {
            area.text = root.composer.text
            area.cursorPosition = root.composer.cursorPosition
        }
        function onFocusInputRequested() {
            if (!area.activeFocus)
                area.forceActiveFocus()
            Qt.inputMethod.show()
        }
    }
}
