import QtQuick
import Zentrel.Core
import Zentrel.Home

// The signed-in user's home: the desktop or the mobile form of the body, chosen by the width.
Rectangle {
    id: screen

    required property HomeScreenState state

    color: AppTheme.dark.screenBackground

    // A width of 0 is a page not laid out yet, not a window: no body is made for it.
    onWidthChanged: if (width > 0) screen.state.setWindowWidth(width)
    // A state that already knows its form (a view made again) shows it at once.
    Component.onCompleted: if (width <= 0 || !screen.state.setWindowWidth(width)) body.rebuild()

    Loader {
        id: body
        objectName: "homeBody"
        anchors.fill: parent

        // A new form replaces the whole body, and with it the replaced form's state.
        function rebuild() {
            if (screen.state.bodyView.toString() !== "") {
                body.sourceComponent = null
                body.setSource(screen.state.bodyView, { "state": screen.state.bodyState })
            } else {
                body.source = ""
                body.sourceComponent = screen.state.desktop ? desktopBody : mobileBody
            }
        }

        Connections {
            target: screen.state
            function onLayoutChanged() { body.rebuild() }
        }
    }

    Component {
        id: desktopBody
        Rectangle {
            objectName: "desktopHomeBody"
            color: AppTheme.dark.pageBackground
        }
    }

    Component {
        id: mobileBody
        Rectangle {
            objectName: "mobileHomeBody"
            color: AppTheme.dark.pageBackground
        }
    }
}
