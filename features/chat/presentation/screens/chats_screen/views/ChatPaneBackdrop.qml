import QtQuick
import Zentrel.Chat

// The empty conversation pane's background: the conversation wallpaper.
ChatWallpaper {}
