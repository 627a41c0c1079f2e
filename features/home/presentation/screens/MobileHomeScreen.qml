import QtQml
import QtQuick
import Zentrel.Core
import Zentrel.Home

// The mobile home: the chosen tab's screen above a navigation bar with "Chats" and "Settings".
FocusScope {
    id: root

    required property MobileHomeScreenState state

    objectName: "mobileHome"
    focus: true

    Loader {
        id: body
        objectName: "mobileTabBody"
        width: parent.width
        height: parent.height - bar.height
        focus: true

        // A switch replaces the body, so the tab's screen starts afresh.
        function show() { setSource(root.state.bodyView, { "state": root.state.bodyState }) }
        Component.onCompleted: show()
        Connections {
            target: root.state
            function onTabChanged() { body.show() }
        }
    }

    Rectangle {
        id: bar
        objectName: "mobileNavBar"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 72
        color: AppTheme.dark.pageBackground

        Rectangle {
            width: parent.width
            height: 1
            color: AppTheme.dark.hairline
        }
        Row {
            y: 1
            width: parent.width
            height: parent.height - 1
            NavItem {
                objectName: "navChats"
                width: parent.width / 2
                height: parent.height
                icon: "chat_bubble"
                label: AppStrings.chats
                selected: root.state.selectedTab === 0
                onClicked: root.state.selectTab(0)
            }
            NavItem {
                objectName: "navSettings"
                width: parent.width / 2
                height: parent.height
                icon: "settings"
                label: AppStrings.settings
                selected: root.state.selectedTab === 1
                onClicked: root.state.selectTab(1)
            }
        }
    }
}
