import QtQuick
import Zentrel.Chat

// The conversation's wallpaper with the content laid over it: children go above the wallpaper.
Item {
    id: root

    default property alias content: layer.data

    ChatWallpaper {
        objectName: "chatWallpaper"
        anchors.fill: parent
    }

    Item {
        id: layer
        anchors.fill: parent
    }
}
