import QtQuick
import Zentrel.Core
import Zentrel.Chat

// Above the input while answering or editing: what is answered or edited, and a cross that
// leaves the mode.
Rectangle {
    id: root

    required property ChatComposer composer
    property bool desktop: true

    objectName: "composerContextBar"
    visible: composer.mode !== ChatComposer.Plain
    implicitHeight: visible ? 52 : 0
    color: AppTheme.dark.screenBackground

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: AppTheme.dark.hairline
    }

    Icon {
        id: icon
        x: root.desktop ? 22 : 12
        anchors.verticalCenter: parent.verticalCenter
        name: root.composer.mode === ChatComposer.Editing ? "edit" : "reply"
        size: 22
        color: AppTheme.dark.lightBlue
    }
    Rectangle {
        id: accent
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 2
        height: 34
        radius: 1
        color: AppTheme.dark.lightBlue
    }
    Column {
        anchors.left: accent.right
        anchors.leftMargin: 10
        anchors.right: close.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            objectName: "contextTitle"
            width: parent.width
            text: root.composer.contextTitle
            color: AppTheme.dark.lightBlue
            font.pixelSize: 13
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "contextPreview"
            width: parent.width
            text: root.composer.contextPreview
            color: "white"
            font.pixelSize: 13
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    HoverButton {
        id: close
        objectName: "contextClose"
        anchors.right: parent.right
        anchors.rightMargin: root.desktop ? 14 : 4
        anchors.verticalCenter: parent.verticalCenter
        iconName: "close"
        size: 20
        boxSize: 36
        onClicked: root.composer.clearComposerMode()
    }
}
