import QtQml
import QtQuick
import QtQuick.Window
import Zentrel.Core
import Zentrel.Auth
import Zentrel.Settings

// The profile editor: a full page with the "My profile" title bar, or (embedded) a desktop
// panel whose header has a close button.
Rectangle {
    id: screen

    required property ProfileScreenState state

    color: screen.state.embedded ? AppTheme.dark.pageBackground : AppTheme.dark.screenBackground
    focus: true
    Keys.onEscapePressed: event => {
        // The panel's Escape belongs to its host; the page closes itself.
        if (screen.state.embedded) {
            event.accepted = false
            return
        }
        screen.state.close()
    }

    Binding {
        target: screen.state.avatar
        property: "desktop"
        value: AdaptiveLayout.isDesktop(screen.Window.width)
    }

    AppTitleBar {
        id: titleBar
        objectName: "profileTitleBar"
        visible: !screen.state.embedded
        height: visible ? implicitHeight : 0
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: AppStrings.myProfile
        showBack: true
        onBack: screen.state.close()
    }

    Spinner {
        objectName: "profileLoading"
        anchors.centerIn: parent
        visible: screen.state.loading
    }

    Flickable {
        id: scroller
        objectName: "profileContent"
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        visible: !screen.state.loading
        contentWidth: width
        contentHeight: content.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            y: 16
            width: Math.min(560, scroller.width - 32)
            x: (scroller.width - width) / 2
            spacing: 16

            ProfileHeaderCard {
                width: parent.width
                state: screen.state
            }
            ProfileFormCard {
                width: parent.width
                state: screen.state
            }
        }
    }

    Loader {
        objectName: "cropDialogLoader"
        active: screen.state.avatar.cropDialog !== null
        sourceComponent: AvatarCropDialog {
            dialog: screen.state.avatar.cropDialog
        }
    }

    DeleteAvatarDialog {
        requests: screen.state.avatar.requests
    }

    BottomMessage {
        message: screen.state.message
    }
}
