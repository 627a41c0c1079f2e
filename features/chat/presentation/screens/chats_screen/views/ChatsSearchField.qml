import QtQml
import QtQuick
import Zentrel.Core
import Zentrel.Chat

// The people search: bound to the screen's search text and search focus.
AppTextField {
    id: root

    required property ChatsScreenState screen

    objectName: "searchField"
    implicitHeight: 40
    leftPadding: 16
    rightPadding: 16
    topPadding: 0
    bottomPadding: 0
    font.pixelSize: 14
    placeholderText: AppStrings.searchPlaceholder
    placeholderTextColor: AppTheme.dark.muted
    text: screen.searchText
    radius: 18
    fillColor: "#2B2D3A"
    borderWidth: 0
    focusedBorderWidth: 0
    cursorDelegate: BlinkingCaret { objectName: "searchCaret"; blink: root.screen.searchCaret }

    Keys.onPressed: root.screen.searchCaret.restart()

    onTextEdited: screen.searchText = text
    onActiveFocusChanged: screen.searchFocused = activeFocus

    Connections {
        target: root.screen
        // Asked for after a frame has been drawn with the field in place.
        function onFocusSearchRequested() { Qt.callLater(root.forceActiveFocus) }
    }
}
