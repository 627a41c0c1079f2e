import QtQuick
import Zentrel.Core

// A dialog's round avatar: the bookmark disc for the dialog with oneself, else the peer's
// picture over a tinted disc, with the green presence dot when asked for and online.
Item {
    id: root

    property url source
    property bool isSelf: false
    property bool online: false
    property bool showPresence: true
    property real size: 52

    implicitWidth: size
    implicitHeight: size

    Avatar {
        anchors.fill: parent
        size: root.size
        source: root.isSelf ? "" : root.source
        tintOpacity: root.isSelf ? 0.28 : 0.18
        placeholderIcon: root.isSelf ? "bookmark" : "person"
        iconSize: 0.52 * root.size
    }

    Rectangle {
        objectName: "presenceDot"
        readonly property real dot: root.size >= 50 ? 14.5 : 13
        visible: root.showPresence && root.online && !root.isSelf
        width: dot
        height: dot
        radius: dot / 2
        x: root.size - dot + 1
        y: root.size - dot + 1
        color: AppTheme.dark.online
        border.width: root.size >= 50 ? 2.4 : 2
        border.color: AppTheme.dark.pageBackground
    }
}
