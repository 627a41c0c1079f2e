import QtQuick

// A clickable area with hover, press, keyboard focus (Tab, Space, Enter) and the button role,
// built on plain Qt Quick so the first screen does not pull in the controls library.
Item {
    id: root

    signal clicked()

    readonly property bool hovered: mouse.containsMouse
    readonly property bool down: mouse.pressed
    readonly property bool visualFocus: activeFocus
    property alias cursorShape: mouse.cursorShape

    activeFocusOnTab: enabled
    Accessible.role: Accessible.Button
    Accessible.focusable: true
    Accessible.onPressAction: if (enabled) clicked()

    Keys.onSpacePressed: if (enabled) clicked()
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: root.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
