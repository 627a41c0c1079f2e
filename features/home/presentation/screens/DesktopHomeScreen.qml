import QtQml
import QtQuick
import Zentrel.Core
import Zentrel.Chat
import Zentrel.Home

// The desktop home: the dialog list with its conversation over the whole window; above it,
// when an overlay is open, a scrim and either the sliding sidebar or one centred panel.
FocusScope {
    id: root

    required property DesktopHomeScreenState state

    objectName: "desktopHome"
    focus: true

    // Escape that reaches the layout (nothing focused took it) steps back one level.
    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Escape || event.modifiers !== Qt.NoModifier)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            root.state.handleEscape()
    }

    function placeFocus() {
        if (root.state.sidebarOpen)
            sidebar.takeFocus()
        else if (root.state.panel === "")
            guard.forceActiveFocus(Qt.OtherFocusReason)
    }

    Connections {
        target: root.state
        function onOverlayChanged() {
            panels.rebuild()
            // After the guard has followed the new state, so the dialog list can take it back.
            Qt.callLater(root.placeFocus)
        }
    }

    MenuEscapeGuard {
        id: guard
        objectName: "menuEscapeGuard"
        anchors.fill: parent
        focus: true
        active: root.state.overlayOpen
        onEscape: root.state.handleEscape()

        Loader {
            objectName: "homeDialogList"
            anchors.fill: parent
            focus: true
            Component.onCompleted: setSource(root.state.chatsView, { "state": root.state.chats })
        }
    }

    Rectangle {
        id: scrim
        objectName: "homeScrim"
        anchors.fill: parent
        color: "black"
        opacity: root.state.overlayOpen ? 0.38 : 0
        // It takes clicks from the moment an overlay opens, before it has faded in.
        visible: opacity > 0 || root.state.overlayOpen
        Behavior on opacity { NumberAnimation { duration: 220 } }

        MouseArea {
            anchors.fill: parent
            enabled: root.state.overlayOpen
            // Wheel and hover stop here too: nothing under the scrim reacts.
            hoverEnabled: true
            onWheel: (wheel) => wheel.accepted = true
            onClicked: root.state.closeAll()
        }
    }

    DesktopSidebar {
        id: sidebar
        objectName: "homeSidebar"
        height: parent.height
        state: root.state
        x: root.state.sidebarOpen ? 0 : -width
        visible: x > -width
        // Closed, it ignores the pointer and the keyboard.
        enabled: root.state.sidebarOpen
        Behavior on x { NumberAnimation { duration: 260; easing.type: Easing.OutCubic } }
    }

    HomePanelHost {
        id: panels
        anchors.fill: parent
        state: root.state
    }
}
