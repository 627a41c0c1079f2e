import QtQuick
import Zentrel.Core
import Zentrel.Chat

// The pinned message above the list: tapping it scrolls there, the cross unpins it.
Rectangle {
    id: root

    required property ChatScreenState state
    readonly property ChatMessageStore store: state.store

    objectName: "pinnedBar"
    visible: store.hasPinnedMessage && !state.selectionMode
    implicitHeight: visible ? 52 : 0
    color: AppTheme.dark.screenBackground

    Rectangle {
        x: root.state.desktopMode ? 24 : 12
        anchors.verticalCenter: parent.verticalCenter
        width: 3
        height: 34
        radius: 1.5
        color: AppTheme.dark.lightBlue
    }

    Item {
        id: texts
        x: root.state.desktopMode ? 36 : 24
        anchors.verticalCenter: parent.verticalCenter
        width: close.x - x - 8
        height: label.height + 2 + preview.height

        Text {
            id: label
            width: parent.width
            text: AppStrings.pinnedMessage
            color: AppTheme.dark.lightBlue
            font.pixelSize: 12
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        Text {
            id: preview
            objectName: "pinnedPreview"
            anchors.top: label.bottom
            anchors.topMargin: 2
            width: parent.width
            text: root.store.pinnedPreview
            color: "white"
            font.pixelSize: 13
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.store.openPinnedMessage()
        }
    }

    HoverButton {
        id: close
        objectName: "pinnedClose"
        anchors.right: parent.right
        anchors.rightMargin: root.state.desktopMode ? 14 : 4
        anchors.verticalCenter: parent.verticalCenter
        iconName: "close"
        size: 20
        boxSize: 36
        onClicked: root.store.unpinFromBar()
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppTheme.dark.hairline
    }
}
