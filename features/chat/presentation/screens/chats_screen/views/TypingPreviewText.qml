import QtQuick
import Zentrel.Core

// "typing" with one to three dots, a new dot every 360 ms while shown.
Text {
    id: root

    property int phase: 0

    text: AppStrings.typingStatus + ".".repeat(phase + 1)
    color: AppTheme.dark.lightBlue
    font.pixelSize: 13
    font.weight: Font.Medium
    elide: Text.ElideRight
    maximumLineCount: 1

    onVisibleChanged: if (!visible) phase = 0

    Timer {
        interval: 360
        repeat: true
        running: root.visible
        onTriggered: root.phase = (root.phase + 1) % 3
    }
}
