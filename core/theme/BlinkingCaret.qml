import QtQuick
import Zentrel.Core

// A text field's caret (set as its `cursorDelegate`), blinking by `blink` instead of the field's
// own blink, which never stops and repaints the window twice a second. The field places and
// sizes it; keys the field gets without moving the cursor reach `blink.restart()` from the field.
Rectangle {
    id: root

    required property CaretBlink blink
    readonly property Item field: parent

    width: 1
    color: root.field ? root.field.color : "white"
    visible: root.blink.shown

    Binding {
        target: root.blink
        property: "active"
        value: root.field !== null && root.field.activeFocus && !root.field.readOnly
    }

    Connections {
        target: root.field
        ignoreUnknownSignals: true
        function onCursorPositionChanged() { root.blink.restart() }
        function onPressed() { root.blink.restart() }
    }
}
