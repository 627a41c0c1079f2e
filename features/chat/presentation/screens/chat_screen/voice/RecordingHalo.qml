import QtQuick
import Zentrel.Core

// The circle behind the microphone button that pulses with the input level while recording,
// red while a release would cancel.
Rectangle {
    id: root

    property bool shown: false
    property real level: 0
    property bool cancelArmed: false
    property bool desktopMode: true

    radius: width / 2
    color: cancelArmed ? AppTheme.dark.destructive : AppTheme.dark.lightBlue
    scale: !shown ? 0.92 : desktopMode ? 1.1 + 0.34 * level : 1.0 + 0.24 * level
    opacity: !shown ? 0 : desktopMode ? 0.28 + 0.22 * level : 0.22 + 0.18 * level

    Behavior on scale { NumberAnimation { duration: 120 } }
    Behavior on opacity { NumberAnimation { duration: 120 } }
    Behavior on color { ColorAnimation { duration: 120 } }
}
