import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Zentrel.Core
import Zentrel.Chat

// The desktop confirmation of a clear or delete, with the choice to apply it for the peer too.
Popup {
    id: root

    property UiRequest request: null
    readonly property var info: request ? request.data : ({})
    readonly property bool isDelete: info.isDelete === true
    readonly property bool isSelf: info.isSelf === true
    readonly property string name: info.name !== undefined ? info.name : ""

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 48 : 440)
    modal: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 8
        color: AppTheme.dark.raisedSurface
    }

    function openFor(req) {
        request = req
        alsoForPeer.checked = false
        open()
    }
    function answer(forBoth) {
        // Answered before closing, so the closing does not count as a dismissal.
        root.request.resolve({ "confirmed": true, "forBoth": forBoth })
        close()
    }

    onClosed: if (request && !request.finished) request.dismiss()

    contentItem: Column {
        objectName: "destructiveDialog"
        spacing: 0

        Row {
            visible: root.isDelete
            spacing: 12
            height: visible ? 54 + 16 : 0
            DialogAvatar {
                size: 54
                showPresence: false
                source: root.info.avatarSource !== undefined ? root.info.avatarSource : ""
                isSelf: root.isSelf
            }
            Text {
                objectName: "destructiveTitle"
                height: 54
                verticalAlignment: Text.AlignVCenter
                text: AppStrings.deleteChat
                color: "white"
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
        }
        Text {
            objectName: "destructivePrompt"
            width: parent.width
            text: {
                AppStrings.isRu
                return root.isDelete ? AppStrings.deleteChatPrompt(root.name) : AppStrings.clearHistoryPrompt(root.name)
            }
            color: "white"
            font.pixelSize: 15
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 14 }
        Text {
            width: parent.width
            text: AppStrings.destructiveActionWarning
            color: "white"
            font.pixelSize: 15
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: root.isSelf ? 0 : 16 + 6 }
        DestructiveCheckBox {
            id: alsoForPeer
            visible: !root.isSelf
            width: parent.width
            text: {
                AppStrings.isRu
                return root.isDelete ? AppStrings.deleteChatForUser(root.name) : AppStrings.clearHistoryForUser(root.name)
            }
        }
        Item { width: 1; height: root.isSelf ? 16 : 6 + 16 }
        Row {
            anchors.right: parent.right
            spacing: 8
            DialogTextButton {
                objectName: "destructiveCancel"
                text: AppStrings.cancelText
                onClicked: root.close()
            }
            DialogTextButton {
                objectName: "destructiveConfirm"
                text: root.isDelete ? AppStrings.deleteText : AppStrings.clearAction
                color: AppTheme.dark.destructive
                onClicked: root.answer(!root.isSelf && alsoForPeer.checked)
            }
        }
    }
}
