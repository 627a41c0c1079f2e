import QtQuick
import Zentrel.Core
import Zentrel.Home

// The signed-in user's home: the desktop or the mobile form of the body, chosen by the width.
Rectangle {
    id: screen

    required property HomeScreenState state

    // The form changes only when the width crosses the threshold, and with it the body.
    readonly property bool desktop: screen.state ? screen.state.desktop : true
    // A body made only once the page has its width (a page laid out after completion) is shown then.
    readonly property QtObject bodyState: screen.state ? screen.state.bodyState : null

    color: AppTheme.dark.screenBackground

    // A width of 0 is a page not laid out yet, not a window: no body is made for it. A loader
    // sizes the page before it hands over the state; completion then reports the width.
    onWidthChanged: if (width > 0 && screen.state) screen.state.setWindowWidth(width)
    onDesktopChanged: body.rebuild()
    onBodyStateChanged: body.rebuild()
    Component.onCompleted: {
        if (width > 0)
            screen.state.setWindowWidth(width)
        body.rebuild()
    }

    Loader {
        id: body
        objectName: "homeBody"
        anchors.fill: parent
        focus: true

        property bool built: false
        property bool builtDesktop: true
        property var builtState: null

        // A new form replaces the whole body, and with it the replaced form's state.
        function rebuild() {
            const s = screen.state
            if (!s || (built && builtDesktop === s.desktop && builtState === s.bodyState))
                return
            built = true
            builtDesktop = s.desktop
            builtState = s.bodyState
            if (String(s.bodyView) !== "") {
                body.sourceComponent = null
                body.setSource(s.bodyView, { "state": s.bodyState })
            } else {
                body.source = ""
                body.sourceComponent = s.desktop ? desktopBody : mobileBody
            }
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
