import QtQml
import QtQuick
import Zentrel.Core
import Zentrel.Settings

// The device sessions: this device on the card that ends every other session, then the other
// sessions each with its own end button; as the desktop home's panel or as a full page.
Rectangle {
    id: screen

    required property DeviceSessionsScreenState state
    readonly property string title: AppStrings.isRu ? "Устройства" : "Devices"

    objectName: "devicesScreen"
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
            objectName: "devicesPanel"
            title: screen.title
            showBack: true
            showClose: true
            shrinkWrap: true
            onBack: screen.state.back()
            onClose: screen.state.close()
            content: body
        }
    }
    Component {
        id: pageForm
        SettingsPage {
            objectName: "devicesPage"
            title: screen.title
            onBack: screen.state.back()
            content: body
        }
    }

    Item {
        id: body
        implicitHeight: screen.state.isLoading ? 96 : list.implicitHeight

        Spinner {
            objectName: "devicesLoading"
            anchors.centerIn: parent
            visible: screen.state.isLoading
        }

        Column {
            id: list
            width: parent.width
            visible: !screen.state.isLoading

            Repeater {
                model: screen.state.currentSession
                delegate: Column {
                    id: currentRow
                    required property string title
                    required property string icon
                    required property string appName
                    width: list.width

                    DeviceActionCard {
                        objectName: "deviceActionCard"
                        width: parent.width
                        label: AppStrings.isRu ? "Завершить все другие сеансы" : "Terminate other sessions"
                        hasAction: !screen.state.isBusy
                        onTriggered: screen.state.terminateOthers()
                        SessionTile {
                            width: parent.width
                            deviceTitle: currentRow.title
                            deviceIcon: currentRow.icon
                            deviceApp: currentRow.appName
                            isCurrent: true
                        }
                    }
                    Item { width: 1; height: 6 }
                    Text {
                        width: parent.width
                        text: AppStrings.isRu ? "Выход на всех устройствах, кроме текущего."
                                              : "Sign out on all devices except this one."
                        color: AppTheme.dark.muted
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }
                    Item { width: 1; height: 22 }
                }
            }

            Text {
                objectName: "activeSessionsHeading"
                text: AppStrings.isRu ? "Активные сеансы" : "Active sessions"
                color: AppTheme.dark.lightBlue
                font.pixelSize: 16
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { width: 1; height: 14 }

            Text {
                objectName: "noOtherSessions"
                visible: screen.state.otherSessions.count === 0
                text: AppStrings.isRu ? "Других сеансов нет" : "No other sessions"
                color: AppTheme.dark.muted
                font.pixelSize: 14
            }
            Column {
                width: parent.width
                spacing: 14
                Repeater {
                    model: screen.state.otherSessions
                    delegate: SessionTile {
                        required property string sessionId
                        required property string title
                        required property string icon
                        required property string appName
                        width: parent.width
                        deviceTitle: title
                        deviceIcon: icon
                        deviceApp: appName
                        busy: screen.state.isBusy
                        onTerminate: screen.state.terminate(sessionId)
                    }
                }
            }
        }
    }
}
