import QtQml
import QtQuick
import Zentrel.Core
import Zentrel.Chat

// Shows the question the conversation asks (a message menu, the delete-mode menu, a delete or
// pin confirmation, the forward target dialog) and answers it. Each question gets a popup of
// its own, made when it is asked and destroyed once closed, so one answered question never
// leaves its entries behind in the next.
Item {
    id: root

    required property ChatScreenState state
    readonly property UiRequestSlot requests: state.actions.requests

    function show(request) {
        if (!request)
            return
        let popup = null
        if (request.kind === "messageMenu" || request.kind === "deleteModeMenu")
            popup = menu.createObject(root, { "request": request })
        else if (request.kind === "deleteConfirmation" || request.kind === "pinConfirmation")
            popup = confirmation.createObject(root, { "request": request })
        else if (request.kind === "forwardTarget")
            popup = forwardTarget.createObject(root, { "request": request, "dialog": root.state.forwarding.targetDialog })
        if (!popup)
            return
        popup.closed.connect(popup.destroy)
        popup.show(root)
    }

    Connections {
        target: root.requests
        function onActiveRequestChanged() { root.show(root.requests.activeRequest) }
    }

    Component { id: menu; MessageMenuPopup {} }
    Component { id: confirmation; MessageConfirmDialog {} }
    Component { id: forwardTarget; ForwardTargetDialog {} }
}
