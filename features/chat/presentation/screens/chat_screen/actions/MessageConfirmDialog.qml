import QtQml
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Zentrel.Core
import Zentrel.Chat

// The desktop confirmation of a delete ("Delete 3 messages?", red button) or of a pin ("Pin
// this message?", light-blue button), with the line that applies it for the peer too (not in
// the dialog with oneself).
Popup {
    id: root

    property UiRequest request: null
    property bool answering: false
    readonly property var info: request ? request.data : ({})
    readonly property bool isPin: request ? request.kind === "pinConfirmation" : false
    readonly property bool showCheckbox: info.showCheckbox === true
    readonly property string name: info.name !== undefined ? info.name : ""
    readonly property int count: info.count !== undefined ? info.count : 1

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

    function show(host) {
        open()
    }
    function answer() {
        // Closed as answered, so the closing does not count as a dismissal.
        const answered = request
        const forBoth = showCheckbox && alsoForPeer.checked
        answering = true
        close()
        answered.resolve({ "confirmed": true, "forBoth": forBoth })
    }

    onClosed: if (request && !request.finished && !answering) request.dismiss()

    // A request answered elsewhere (the state asked something else meanwhile) closes it.
    Connections {
        target: root.request
        function onFinished() { if (!root.answering) root.close() }
    }

    contentItem: Column {
        objectName: "messageConfirmDialog"
        spacing: 0

        Text {
            objectName: "confirmTitle"
            width: parent.width
            text: {
                AppStrings.isRu
                return root.isPin ? AppStrings.pinMessagePrompt : AppStrings.deleteMessagesPrompt(root.count)
            }
            color: "white"
            font.pixelSize: 17
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: root.showCheckbox ? 18 : 0 }
        DestructiveCheckBox {
            id: alsoForPeer
            visible: root.showCheckbox
            width: parent.width
            text: {
                AppStrings.isRu
                return root.isPin ? AppStrings.pinForUser(root.name) : AppStrings.deleteChatForUser(root.name)
            }
        }
        Item { width: 1; height: 22 }
        Row {
            anchors.right: parent.right
            spacing: 8
            DialogTextButton {
                objectName: "confirmCancel"
                text: AppStrings.cancelText
                onClicked: root.close()
            }
            DialogTextButton {
                objectName: "confirmAccept"
                text: root.isPin ? AppStrings.pinAction : AppStrings.deleteText
                color: root.isPin ? AppTheme.dark.lightBlue : AppTheme.dark.destructive
                onClicked: root.answer()
            }
        }
    }
}
