import QtQuick
import Zentrel.Core
import Zentrel.Settings

// The header: the gradient card with the avatar, the display name and the "@username" line;
// the panel form has its close button at the top right.
DiagonalGradientItem {
    id: card

    required property ProfileScreenState state

    objectName: "profileHeader"
    implicitHeight: column.implicitHeight + 56
    radius: AppTheme.dark.cornerRadius
    stops: card.state.headerGradient

    HoverButton {
        objectName: "profileCloseButton"
        visible: card.state.closable
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        iconName: "close"
        size: 21
        boxSize: 40
        onClicked: card.state.close()
    }

    Column {
        id: column
        y: 28
        width: parent.width - 48
        x: 24
        spacing: 6

        AvatarEditor {
            anchors.horizontalCenter: parent.horizontalCenter
            avatar: card.state.avatar
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "profileDisplayName"
            width: parent.width
            text: card.state.displayName
            color: "white"
            font.pixelSize: 24
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
        Text {
            objectName: "profileUsernameLine"
            width: parent.width
            visible: text !== ""
            text: card.state.usernameLine
            color: Qt.rgba(1, 1, 1, 0.72)
            font.pixelSize: 15
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
    }
}
