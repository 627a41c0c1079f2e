import QtQuick
import Zentrel.Core

// One entry card of the settings: a grey icon (or the avatar), the label with an optional
// second line, and a chevron; the whole card is the button.
ButtonBase {
    id: root

    property string icon
    property string label
    property string subtitle
    // The profile entry shows the avatar in place of the icon.
    property bool showsAvatar: false
    property url avatarSource

    implicitHeight: Math.max(leading.height, texts.implicitHeight) + 36
    Accessible.name: subtitle !== "" ? label + ", " + subtitle : label

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: AppTheme.dark.raisedSurface
    }
    // The tap highlight.
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Qt.rgba(1, 1, 1, root.down ? 0.08 : root.hovered ? 0.04 : 0)
        border.width: root.visualFocus ? 1 : 0
        border.color: AppTheme.dark.accent
    }

    Item {
        id: leading
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        width: root.showsAvatar ? 52 : 24
        height: width

        Icon {
            anchors.centerIn: parent
            visible: !root.showsAvatar
            name: root.icon
            size: 24
            color: AppTheme.dark.muted
        }
        Avatar {
            objectName: "settingsAvatar"
            visible: root.showsAvatar
            size: 52
            source: root.avatarSource
            tint: AppTheme.dark.raisedSurface
            tintOpacity: 1
            iconSize: 28
            iconColor: AppTheme.dark.muted
        }
    }
    Column {
        id: texts
        anchors.left: leading.right
        anchors.leftMargin: 14
        anchors.right: chevron.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Text {
            width: parent.width
            text: root.label
            color: "white"
            font.pixelSize: 16
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        Text {
            objectName: "settingsEntrySubtitle"
            visible: root.subtitle !== ""
            width: parent.width
            text: root.subtitle
            color: AppTheme.dark.muted
            font.pixelSize: 13
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    Icon {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron_right"
        size: 24
        color: AppTheme.dark.muted
    }
}
