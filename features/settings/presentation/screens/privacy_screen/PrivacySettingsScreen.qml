import QtQml
import QtQuick
import Zentrel.Core
import Zentrel.Settings

// The privacy settings: one card with the "Show online status" switch, as the desktop home's
// panel or as a full page.
Rectangle {
    id: screen

    required property PrivacySettingsScreenState state

    objectName: "privacyScreen"
    color: "transparent"
    implicitHeight: form.item ? form.item.implicitHeight : 0
    focus: true
    Keys.onEscapePressed: (event) => {
        // The panel's Escape belongs to its host; the page goes back.
        if (screen.state.embedded) {
            event.accepted = false
            return
        }
        screen.state.back()
    }

    Loader {
        id: form
        anchors.fill: parent
        focus: true
        sourceComponent: screen.state.embedded ? panelForm : pageForm
    }
    Component {
        id: panelForm
        SettingsPanel {
            objectName: "privacyPanel"
            title: AppStrings.privacy
            showBack: true
            showClose: true
            onBack: screen.state.back()
            onClose: screen.state.close()
            content: body
        }
    }
    Component {
        id: pageForm
        SettingsPage {
            objectName: "privacyPage"
            title: AppStrings.privacy
            onBack: screen.state.back()
            content: body
        }
    }

    Item {
        id: body
        implicitHeight: screen.state.isLoading ? 96 : card.height

        Spinner {
            objectName: "privacyLoading"
            anchors.centerIn: parent
            visible: screen.state.isLoading
        }
        Rectangle {
            id: card
            objectName: "privacyCard"
            visible: !screen.state.isLoading
            width: parent.width
            height: Math.max(texts.implicitHeight, toggle.implicitHeight) + 36
            radius: 14
            color: AppTheme.dark.raisedSurface

            Column {
                id: texts
                x: 18
                anchors.verticalCenter: parent.verticalCenter
                width: toggle.x - 16 - x
                spacing: 4
                Text {
                    width: parent.width
                    text: AppStrings.showOnlineStatus
                    color: "white"
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                Text {
                    width: parent.width
                    text: AppStrings.showOnlineStatusHint
                    color: AppTheme.dark.muted
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
            }
            OnlineStatusSwitch {
                id: toggle
                objectName: "onlineStatusSwitch"
                x: parent.width - width - 18
                anchors.verticalCenter: parent.verticalCenter
                checked: screen.state.showOnlineStatus
                enabled: !screen.state.isSaving
                Accessible.name: AppStrings.showOnlineStatus
                Accessible.description: AppStrings.showOnlineStatusHint
                onToggled: {
                    const value = checked
                    // The switch shows the state's value, not its own.
                    checked = Qt.binding(() => screen.state.showOnlineStatus)
                    screen.state.toggleShowOnlineStatus(value)
                }
            }
        }
    }
}
