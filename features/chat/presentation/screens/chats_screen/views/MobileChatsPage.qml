import QtQuick
import Zentrel.Core
import Zentrel.Chat

// The mobile page: the search field and, 12 px below, the list, 24 px from every edge.
Item {
    id: root

    required property ChatsScreenState screen

    objectName: "mobileChatsPage"

    ChatsSearchField {
        id: field
        x: 24
        y: 24
        width: parent.width - 48
        screen: root.screen
    }

    ConnectingLine {
        id: connectingLine
        visible: root.screen.connecting
        x: 28
        anchors.top: field.bottom
        anchors.topMargin: 8
        width: parent.width - 56
    }

    DialogListArea {
        x: 24
        anchors.top: connectingLine.visible ? connectingLine.bottom : field.bottom
        anchors.topMargin: connectingLine.visible ? 6 : 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: parent.width - 48
        screen: root.screen
        searchMode: root.screen.showsSearchResults
        model: root.screen.showsSearchResults ? root.screen.searchModel : root.screen.dialogsModel
    }
}
