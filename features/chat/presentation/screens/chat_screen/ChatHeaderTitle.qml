import QtQuick
import Zentrel.Core
import Zentrel.Chat

// The header's title column: the dialog title, and below it the typing line or the presence.
Column {
    id: root

    required property ChatHeaderState header
    property bool centred: false

    spacing: 5

    Text {
        objectName: "headerTitle"
        width: Math.min(implicitWidth, root.width)
        anchors.horizontalCenter: root.centred ? parent.horizontalCenter : undefined
        text: root.header.titleText
        color: "white"
        font.pixelSize: 15
        font.weight: Font.DemiBold
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Text {
        objectName: "headerTyping"
        visible: root.header.peerTyping
        anchors.horizontalCenter: root.centred ? parent.horizontalCenter : undefined
        width: Math.min(implicitWidth, root.width)
        text: root.header.typingText
        color: AppTheme.dark.lightBlue
        font.pixelSize: 12
        font.weight: Font.Medium
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Text {
        objectName: "headerPresence"
        visible: !root.header.peerTyping && root.header.hasPresence
        anchors.horizontalCenter: root.centred ? parent.horizontalCenter : undefined
        width: Math.min(implicitWidth, root.width)
        text: root.header.presenceText
        color: root.header.peerOnline ? AppTheme.dark.lightBlue : AppTheme.dark.muted
        font.pixelSize: 12
        font.weight: Font.Medium
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
