import QtQuick
import Zentrel.Core

// A message bubble's background: radius 16, the given colour, a light-blue border while
// selected; colour and border changes ease out over 125 ms.
Rectangle {
    property color bubbleColor: AppTheme.dark.raisedSurface
    property bool selected: false

    radius: 16
    color: bubbleColor
    border.width: 1
    border.color: selected ? AppTheme.dark.lightBlue : "transparent"

    Behavior on color { ColorAnimation { duration: 125; easing.type: Easing.OutCubic } }
    Behavior on border.color { ColorAnimation { duration: 125; easing.type: Easing.OutCubic } }
}
