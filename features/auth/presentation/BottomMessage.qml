import QtQuick
import Zentrel.Core
import Zentrel.Auth

// The short message at the bottom of a screen; it fades in and out with its state. The screen
// lifts its content by `reservedHeight`, so the message never covers the button that caused it.
Rectangle {
    id: root

    required property ScreenMessage message
    property real reservedHeight: message.shown ? height + anchors.bottomMargin : 0
    Behavior on reservedHeight { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }

    objectName: "bottomMessage"
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 16
    width: parent.width - 32
    height: label.implicitHeight + 28
    radius: AppTheme.dark.cornerRadius
    color: AppTheme.dark.raisedSurface
    border.width: 1
    border.color: AppTheme.dark.hairline
    opacity: message.shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 150 } }

    Text {
        id: label
        objectName: "bottomMessageText"
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        text: root.message.text
        color: "white"
        font.pixelSize: 14
        wrapMode: Text.WordWrap
    }
}
