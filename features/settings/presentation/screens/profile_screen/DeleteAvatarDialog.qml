import QtQml
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Zentrel.Core
import Zentrel.Settings

// Asks before the avatar is removed: "Delete avatar?" with Cancel and a red Delete. Closing it
// any other way answers no.
Popup {
    id: root

    required property UiRequestSlot requests
    property UiRequest request: null
    property bool answering: false

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(400, parent ? parent.width - 48 : 400)
    modal: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 14
        color: AppTheme.dark.raisedSurface
    }

    Connections {
        target: root.requests
        function onActiveRequestChanged() {
            const asked = root.requests.activeRequest
            if (asked && asked.kind === "deleteAvatar") {
                root.request = asked
                root.answering = false
                root.open()
            }
        }
    }
    Connections {
        target: root.request
        function onFinished() { if (!root.answering) root.close() }
    }

    function answer(yes) {
        const asked = request
        answering = true
        close()
        if (asked && !asked.finished)
            asked.resolve(yes)
    }

    onClosed: if (request && !request.finished && !answering) request.dismiss()

    contentItem: Column {
        objectName: "deleteAvatarDialog"
        spacing: 0

        Text {
            width: parent.width
            text: AppStrings.deletePhotoTitle
            color: "white"
            font.pixelSize: 17
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 12 }
        Text {
            width: parent.width
            text: AppStrings.deletePhotoMessage
            color: AppTheme.dark.muted
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 22 }
        Row {
            anchors.right: parent.right
            spacing: 8
            DialogTextButton {
                objectName: "deleteAvatarCancel"
                text: AppStrings.cancelText
                onClicked: root.answer(false)
            }
            DialogTextButton {
                objectName: "deleteAvatarConfirm"
                text: AppStrings.deleteText
                color: AppTheme.dark.destructive
                onClicked: root.answer(true)
            }
        }
    }
}
