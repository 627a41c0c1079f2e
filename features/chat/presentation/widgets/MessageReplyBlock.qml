import QtQuick
import Zentrel.Core
import Zentrel.Chat

// The quoted message at the top of a reply: a light-blue bar, the quoted sender and one line
// of the quote ("Deleted message" in italics when the quoted message is gone). Tappable only
// while the quoted message is loaded.
Rectangle {
    id: root

    property string sender
    property string preview
    property int kind: 0 // MessageListModel.ReplyKind
    property bool outgoing: false
    property bool tappable: false
    property int minWidth: 112
    signal tapped()

    readonly property string lineText: kind === 1 ? AppStrings.deletedMessage
                                     : kind === 2 ? AppStrings.voiceMessage : preview

    implicitWidth: Math.max(minWidth, Math.max(senderText.implicitWidth, previewText.implicitWidth) + 20)
    implicitHeight: 40
    radius: 8
    color: outgoing ? Qt.rgba(0x23 / 255, 0x22 / 255, 0x29 / 255, 0.72) : Qt.rgba(0x2F / 255, 0x2E / 255, 0x33 / 255, 0.78)
    Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: sender + ": " + lineText

    Rectangle {
        x: 0
        width: 3
        height: parent.height
        radius: 1.5
        color: AppTheme.dark.lightBlue
    }
    Text {
        id: senderText
        x: 10
        y: 5
        width: root.width - 16
        text: root.sender
        color: AppTheme.dark.lightBlue
        font.pixelSize: 11
        font.bold: true
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Text {
        id: previewText
        objectName: "replyLine"
        x: 10
        anchors.top: senderText.bottom
        anchors.topMargin: 2
        width: root.width - 16
        text: root.lineText
        color: Qt.rgba(1, 1, 1, 0.72)
        font.pixelSize: 11
        font.italic: root.kind === 1
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    MouseArea {
        objectName: "replyBlockArea"
        anchors.fill: parent
        enabled: root.tappable
        cursorShape: root.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.tapped()
    }
}
