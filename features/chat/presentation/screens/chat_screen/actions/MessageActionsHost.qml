import QtQml
import QtQuick
import Zentrel.Core
import Zentrel.Chat

// Shows the question the conversation asks (a message menu, the delete-mode menu, a delete or
// pin confirmation, the forward target dialog) and answers it.
Item {
    id: root

    required property ChatScreenState state
    readonly property UiRequestSlot requests: state.actions.requests

    function show(request) {
        if (!request)
            return
        if (request.kind === "messageMenu" || request.kind === "deleteModeMenu")
            menu.openFor(request, root)
        else if (request.kind === "deleteConfirmation" || request.kind === "pinConfirmation")
            confirmation.openFor(request)
        else if (request.kind === "forwardTarget")
            forwardTarget.openFor(request, root.state.forwarding.targetDialog)
    }

    Connections {
        target: root.requests
        function onActiveRequestChanged() { root.show(root.requests.activeRequest) }
    }

    MessageMenuPopup { id: menu }
    MessageConfirmDialog { id: confirmation }
    ForwardTargetDialog { id: forwardTarget }
}
