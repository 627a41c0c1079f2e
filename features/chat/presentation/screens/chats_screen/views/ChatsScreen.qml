import QtQml
import QtQuick
import QtQuick.Window
import Zentrel.Core
import Zentrel.Chat

// The dialog list screen: the mobile page or the desktop frame by the window's width, the
// row menu and confirmations, and on mobile the conversation as a page over everything.
Item {
    id: root

    required property ChatsScreenState state

    objectName: "chatsScreen"

    Binding {
        target: root.state
        property: "windowWidth"
        value: root.Window.width > 0 ? root.Window.width : root.width
    }

    // The dialog list's keys, wherever the focus is in the window.
    Shortcut {
        sequences: [StandardKey.Find]
        onActivated: root.state.focusSearch()
    }
    Shortcut {
        sequences: ["Alt+Up", "Ctrl+Shift+Tab", "Ctrl+Shift+Backtab", "Ctrl+Backtab"]
        onActivated: root.state.openAdjacentDialog(-1)
    }
    Shortcut {
        sequences: ["Alt+Down", "Ctrl+Tab"]
        onActivated: root.state.openAdjacentDialog(1)
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.dark.pageBackground
    }

    Loader {
        anchors.fill: parent
        sourceComponent: root.state.isDesktop ? desktop : mobile
    }
    Component {
        id: mobile
        MobileChatsPage { screen: root.state }
    }
    Component {
        id: desktop
        DesktopChatsFrame { screen: root.state }
    }

    ChatsRequestHost {
        anchors.fill: parent
        screen: root.state
    }

    // The pushed conversation page covers the whole window (the home layout's tabs included).
    Item {
        id: page
        objectName: "mobileConversationPage"
        parent: root.Window.contentItem ? root.Window.contentItem : root
        anchors.fill: parent
        z: 1000
        visible: root.state.mobileConversation !== null
        Rectangle {
            anchors.fill: parent
            color: AppTheme.dark.pageBackground
        }
        MouseArea {
            anchors.fill: parent // nothing below reacts while the page is up
        }
        Loader {
            id: pageLoader
            anchors.fill: parent
            function show() {
                if (root.state.mobileConversation)
                    setSource(root.state.conversationView, { "state": root.state.mobileConversation })
                else
                    source = ""
            }
            Connections {
                target: root.state
                function onMobileConversationChanged() { pageLoader.show() }
            }
        }
    }
}
