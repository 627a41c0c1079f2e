import QtQml
import QtQuick
import Zentrel.Core
import Zentrel.Chat

// Shows the question the screen asks (row menu, confirmation dialog or sheet) and answers it.
Item {
    id: root

    required property ChatsScreenState screen

    function show(request) {
        if (!request)
            return
        if (request.kind === "dialogActions")
            menu.openFor(request, root)
        else if (request.kind === "dialogConfirmation")
            confirmation.openFor(request)
        else if (request.kind === "dialogSheet")
            sheet.openFor(request)
    }

    Connections {
        target: root.screen
        function onActiveRequestChanged() { root.show(root.screen.activeRequest) }
    }

    DialogActionsMenu { id: menu }
    DialogDeleteConfirmation { id: confirmation }
    DialogActionSheet { id: sheet }
}
