import QtQml
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Zentrel.Core
import Zentrel.Chat

// "Forward to": a search field, the user's dialogs (or the people found) with avatar, title and
// subtitle, and Cancel. A row's tap is the answer.
Popup {
    id: root

    property UiRequest request: null
    property bool answering: false
    property ForwardTargetDialogState dialog: null

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 360
    modal: true
    focus: true
    padding: 0
    topPadding: 20
    bottomPadding: 12
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 14
        color: AppTheme.dark.raisedSurface
    }

    function show(host) {
        open()
        search.forceActiveFocus()
    }
    function choose(userId) {
        // Closed as answered, so the closing does not count as a dismissal.
        const answered = request
        answering = true
        close()
        answered.resolve(userId)
    }

    onClosed: if (request && !request.finished && !answering) request.dismiss()

    // A request answered elsewhere (the state asked something else meanwhile) closes it.
    Connections {
        target: root.request
        function onFinished() { if (!root.answering) root.close() }
    }

    contentItem: Column {
        objectName: "forwardTargetDialog"
        spacing: 12

        Text {
            x: 20
            width: parent.width - 40
            text: AppStrings.forwardDialogTitle
            color: "white"
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }

        AppTextField {
            id: search
            objectName: "forwardSearchField"
            x: 16
            width: parent.width - 32
            implicitHeight: 40
            leftPadding: 40
            rightPadding: 12
            topPadding: 0
            bottomPadding: 0
            font.pixelSize: 14
            placeholderText: AppStrings.searchPeopleHint
            placeholderTextColor: AppTheme.dark.muted
            fillColor: AppTheme.dark.pageBackground
            Icon {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 20
                color: AppTheme.dark.muted
            }
            onTextEdited: if (root.dialog) root.dialog.searchText = text
        }

        Item {
            width: parent.width
            height: 320

            ListView {
                id: list
                objectName: "forwardTargetList"
                anchors.fill: parent
                clip: true
                visible: root.dialog !== null && !root.dialog.busy
                model: root.dialog ? root.dialog.items : null
                boundsBehavior: Flickable.StopAtBounds
                // No current item, and so no highlight animating after it.
                currentIndex: -1
                highlightFollowsCurrentItem: false
                ScrollBar.vertical: ScrollBar {}

                delegate: ButtonBase {
                    id: item
                    required property double userId
                    required property string title
                    required property string subtitle
                    required property bool subtitleOnline
                    required property bool isSelf
                    required property url avatarSource
                    required property bool onlineDot

                    objectName: "forwardTarget-" + userId
                    width: ListView.view.width
                    height: 62
                    Accessible.name: title
                    onClicked: root.choose(item.userId)

                    Rectangle {
                        anchors.fill: parent
                        color: item.down ? Qt.rgba(1, 1, 1, 0.08) : item.hovered ? Qt.rgba(1, 1, 1, 0.03) : "transparent"
                        Behavior on color { ColorAnimation { duration: 120 } }
                    }
                    DialogAvatar {
                        id: avatar
                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        size: 46
                        source: item.avatarSource
                        isSelf: item.isSelf
                        online: item.onlineDot
                    }
                    Column {
                        anchors.left: avatar.right
                        anchors.leftMargin: 12
                        anchors.right: parent.right
                        anchors.rightMargin: 20
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3
                        Text {
                            width: parent.width
                            text: item.title
                            color: "white"
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            width: parent.width
                            text: item.subtitle
                            color: item.subtitleOnline ? "#6FA8DC" : AppTheme.dark.muted
                            font.pixelSize: 13
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        anchors.left: parent.left
                        anchors.leftMargin: 78
                        anchors.right: parent.right
                        height: 1
                        color: AppTheme.dark.hairline
                    }
                }
            }
            Spinner {
                objectName: "forwardTargetSpinner"
                anchors.centerIn: parent
                size: 32
                visible: root.dialog !== null && root.dialog.busy
            }
            Text {
                objectName: "forwardTargetEmpty"
                anchors.centerIn: parent
                visible: text !== ""
                text: root.dialog ? root.dialog.emptyText : ""
                color: AppTheme.dark.muted
                font.pixelSize: 14
            }
        }

        DialogTextButton {
            objectName: "forwardCancel"
            anchors.right: parent.right
            anchors.rightMargin: 12
            text: AppStrings.cancelText
            onClicked: root.close()
        }
    }
}
