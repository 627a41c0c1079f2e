import QtQml
import QtQuick
import QtQuick.Window
import Zentrel.Core
import Zentrel.Auth
import Zentrel.Settings

// The settings: the mobile home's second tab as a full page, or the desktop home's panel.
Rectangle {
    id: screen

    required property SettingsScreenState state

    objectName: "settingsScreen"
    color: screen.state.embedded ? "transparent" : AppTheme.dark.screenBackground
    implicitHeight: form.item ? form.item.implicitHeight : 0
    focus: true

    Loader {
        id: form
        anchors.fill: parent
        focus: true
        sourceComponent: screen.state.embedded ? panelForm : pageForm
    }

    Component {
        id: panelForm
        SettingsPanel {
            objectName: "settingsPanel"
            title: AppStrings.settings
            showClose: screen.state.closable
            onClose: screen.state.close()
            content: body
        }
    }
    Component {
        id: pageForm
        StretchScroll {
            objectName: "settingsPage"
            leftPadding: 24
            rightPadding: 24
            topPadding: 24
            bottomPadding: 24
            content: body
        }
    }

    // The body, or its spinner while the preview is read; handed to the form that shows it.
    Item {
        id: body
        objectName: "settingsBody"
        implicitHeight: screen.state.isLoading ? 96 : column.implicitHeight

        Spinner {
            objectName: "settingsLoading"
            anchors.centerIn: parent
            visible: screen.state.isLoading
        }
        SettingsContent {
            id: column
            anchors.fill: parent
            visible: !screen.state.isLoading
            state: screen.state
            fullPage: !screen.state.embedded
            showsProfile: !screen.state.embedded && AdaptiveLayout.isMobile(screen.Window.width)
        }
    }

    BottomMessage {
        message: screen.state.message
    }
}
