import QtQml
import QtQuick
import QtQuick.Controls.Basic
import Zentrel.Core
import Zentrel.Chat

// The people search: bound to the screen's search text and search focus.
TextField {
    id: root

    required property ChatsScreenState screen

    objectName: "searchField"
    implicitHeight: 40
    leftPadding: 16
    rightPadding: 16
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    color: "white"
    font.pixelSize: 14
    placeholderText: AppStrings.searchPlaceholder
    placeholderTextColor: AppTheme.dark.muted
    selectionColor: AppTheme.dark.accent
    selectedTextColor: "white"
    text: screen.searchText
    background: Rectangle {
        radius: 18
        color: "#2B2D3A"
    }

    onTextEdited: screen.searchText = text
    onActiveFocusChanged: screen.searchFocused = activeFocus

    Connections {
        target: root.screen
        // Asked for after a frame has been drawn with the field in place.
        function onFocusSearchRequested() { Qt.callLater(root.forceActiveFocus) }
    }
}
