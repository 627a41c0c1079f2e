import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Zentrel.Core
import Zentrel.Chat

// The mobile confirmation of a clear or delete: a card and one button per choice, from below.
Popup {
    id: root

    property UiRequest request: null
    readonly property var info: request ? request.data : ({})
    readonly property bool isDelete: info.isDelete === true
    readonly property bool isSelf: info.isSelf === true
    readonly property string name: info.name !== undefined ? info.name : ""

    parent: T.Overlay.overlay
    width: parent ? parent.width : 360
    y: parent ? parent.height - height : 0
    modal: true
    focus: true
    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Item {}

    enter: Transition { NumberAnimation { property: "y"; from: root.parent ? root.parent.height : 0; duration: 220; easing.type: Easing.OutCubic } }

    function openFor(req) {
        request = req
        open()
    }
    function answer(forBoth) {
        // Answered before closing, so the closing does not count as a dismissal.
        root.request.resolve({ "confirmed": true, "forBoth": forBoth })
        close()
    }

    onClosed: if (request && !request.finished) request.dismiss()

    contentItem: Column {
        objectName: "destructiveSheet"
        spacing: 10

        Rectangle {
            width: parent.width
            height: card.implicitHeight + 24 + 20
            radius: 20
            color: AppTheme.dark.raisedSurface

            Column {
                id: card
                x: 20
                y: 24
                width: parent.width - 40
                spacing: 0
                DialogAvatar {
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 72
                    showPresence: false
                    source: root.info.avatarSource !== undefined ? root.info.avatarSource : ""
                    isSelf: root.isSelf
                }
                Item { width: 1; height: 14 }
                Text {
                    objectName: "sheetTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.isDelete ? AppStrings.deleteChat : AppStrings.clearHistory
                    color: "white"
                    font.pixelSize: 18
                    font.bold: true
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 8 }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: {
                        AppStrings.isRu
                        return root.isDelete ? AppStrings.deleteChatPrompt(root.name) : AppStrings.clearHistoryPrompt(root.name)
                    }
                    color: AppTheme.dark.muted
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
            }
        }
        Item { width: 1; height: 2 } // 12 px between the card and the buttons
        SheetButton {
            objectName: "sheetOnlyForMe"
            width: parent.width
            text: root.isDelete ? AppStrings.deleteOnlyForMe : AppStrings.clearOnlyForMe
            onClicked: root.answer(false)
        }
        SheetButton {
            objectName: "sheetForBoth"
            visible: !root.isSelf
            width: parent.width
            text: {
                AppStrings.isRu
                return root.isDelete ? AppStrings.deleteForMeAndPeer(root.name) : AppStrings.clearForMeAndPeer(root.name)
            }
            onClicked: root.answer(true)
        }
        SheetButton {
            objectName: "sheetCancel"
            width: parent.width
            text: AppStrings.cancelText
            color: "white"
            weight: Font.Bold
            onClicked: root.close()
        }
    }
}
