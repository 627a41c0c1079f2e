import QtQuick
import QtQuick.Window
import Zentrel.Core

// A round avatar: the image at `source` scaled to cover the circle, over a tinted disc that
// holds `placeholderIcon` while there is no image address. A failed load keeps the tinted disc.
// `source` must come from ApiConfig::resolveMediaUrl (empty for anything not loadable).
Item {
    id: root

    property url source
    property real size: 46
    property color tint: AppTheme.dark.accent
    property real tintOpacity: 0.18
    property string placeholderIcon: "person"
    property color iconColor: "white"
    property real iconSize: size * 0.5
    property color borderColor: "transparent"
    property real borderWidth: 0
    // The picture has arrived (a failed or missing one leaves the tinted disc).
    readonly property bool ready: image.status === Image.Ready

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.tintOpacity)
    }

    Icon {
        anchors.centerIn: parent
        visible: root.source.toString() === "" && root.placeholderIcon !== ""
        name: root.placeholderIcon
        size: root.iconSize
        color: root.iconColor
    }

    Image {
        id: image
        objectName: "avatarImage"
        anchors.fill: parent
        // Already cut to a circle by the avatar image provider.
        source: root.source.toString() === "" ? "" : "image://avatar/" + encodeURIComponent(root.source.toString())
        sourceSize: Qt.size(Math.ceil(root.size * Screen.devicePixelRatio), Math.ceil(root.size * Screen.devicePixelRatio))
        asynchronous: true
        cache: true
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: root.borderWidth
        border.color: root.borderColor
    }
}
