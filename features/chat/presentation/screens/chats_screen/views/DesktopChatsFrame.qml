import QtQml
import QtQuick
import Zentrel.Core
import Zentrel.Chat

// The desktop layout: the rail, the resizable (or collapsed) list panel, a divider and the
// conversation pane, with the resize handle straddling the divider.
Item {
    id: root

    required property ChatsScreenState screen
    readonly property ChatsDesktopFrame frame: screen.desktopFrame
    readonly property real listWidth: {
        frame.desktopListWidth
        frame.desktopListCollapsed
        return frame.listWidth(screen.windowWidth)
    }
    readonly property bool collapsed: frame.desktopListCollapsed

    objectName: "desktopFrame"

    DesktopRail {
        id: rail
        objectName: "desktopRail"
        width: root.frame.railWidth
        height: parent.height
        screen: root.screen
    }

    Item {
        id: panel
        objectName: "listPanel"
        x: rail.width
        width: root.listWidth
        height: parent.height

        Item {
            id: header
            width: parent.width
            height: 12 + 40 + 10 + (connectingLine.visible ? connectingLine.height + 2 : 0)

            ChatsSearchField {
                id: searchField
                visible: !root.collapsed
                screen: root.screen
                x: 12
                y: 12
                width: parent.width - 24
            }
            ConnectingLine {
                id: connectingLine
                visible: root.screen.connecting && !root.collapsed
                x: 16
                y: 12 + 40 + 8
                width: parent.width - 32
            }
            ButtonBase {
                objectName: "collapsedSearchButton"
                visible: root.collapsed
                width: 40
                height: 40
                y: 12
                anchors.horizontalCenter: parent.horizontalCenter
                Accessible.name: AppStrings.searchPlaceholder
                onClicked: root.screen.expandCollapsedSearch()
                Rectangle {
                    anchors.fill: parent
                    radius: 20
                    color: "#2B2D3A"
                }
                Icon {
                    anchors.centerIn: parent
                    name: "search"
                    size: 22
                    color: root.screen.searchText !== "" ? AppTheme.dark.lightBlue : AppTheme.dark.muted
                }
            }
        }

        DialogListArea {
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            screen: root.screen
            searchMode: root.screen.showsSearchResults
            compact: root.collapsed
            model: root.screen.showsSearchResults ? root.screen.searchModel : root.screen.unpinnedModel
            pinnedModel: root.screen.showsSearchResults ? null : root.screen.pinnedModel
        }
    }

    Rectangle {
        id: divider
        x: panel.x + panel.width
        width: 1
        height: parent.height
        color: AppTheme.dark.hairline
    }

    Item {
        id: pane
        objectName: "conversationPane"
        x: divider.x + 1
        width: parent.width - x
        height: parent.height
        clip: true

        ChatPaneBackdrop {
            anchors.fill: parent
            visible: conversation.status !== Loader.Ready
        }
        DesktopPlaceholder {
            objectName: "desktopPlaceholder"
            anchors.centerIn: parent
            visible: conversation.status !== Loader.Ready
        }
        Loader {
            id: conversation
            anchors.fill: parent
            function show() {
                if (root.screen.conversation)
                    setSource(root.screen.conversationView, { "state": root.screen.conversation })
                else
                    source = ""
            }
            Component.onCompleted: show()
            Connections {
                target: root.screen
                function onConversationChanged() { conversation.show() }
            }
        }
    }

    MouseArea {
        id: handle
        objectName: "resizeHandle"
        x: {
            root.listWidth
            return root.frame.handleX(root.screen.windowWidth)
        }
        width: root.frame.handleWidth
        height: parent.height
        cursorShape: Qt.SizeHorCursor
        hoverEnabled: true
        property real lastSceneX: 0
        onPressed: mouse => lastSceneX = mapToItem(null, mouse.x, 0).x
        onPositionChanged: mouse => {
            if (!pressed)
                return
            const sceneX = mapToItem(null, mouse.x, 0).x
            const dx = sceneX - lastSceneX
            lastSceneX = sceneX
            if (dx !== 0)
                root.screen.handleDesktopListResize(dx)
        }
    }
}
