import QtQuick
import QtQuick.Controls.Basic
import Zentrel.Core
import Zentrel.Chat

// The player bar's speed button ("1.0x") and its menu of the six speeds; the current one is
// light blue with a check mark.
ButtonBase {
    id: root

    required property VoicePlayback playback

    implicitWidth: rateLabel.implicitWidth + 12
    implicitHeight: 24
    Accessible.name: AppStrings.playbackSpeedName
    onClicked: menu.open()

    Text {
        id: rateLabel
        objectName: "playbackRateLabel"
        anchors.centerIn: parent
        text: root.playback.rateText
        color: root.hovered || root.activeFocus ? "white" : AppTheme.dark.muted
        font.pixelSize: 12
        font.weight: Font.Medium
    }

    Popup {
        id: menu
        objectName: "playbackRateMenu"
        y: root.height + 4
        x: root.width - width
        padding: 4
        background: Rectangle {
            color: AppTheme.dark.raisedSurface
            border.color: AppTheme.dark.hairline
            radius: 10
        }

        Column {
            Repeater {
                model: root.playback.playbackRates

                ButtonBase {
                    id: entry

                    required property real modelData
                    readonly property bool current: root.playback.isCurrentRate(modelData,
                                                                                root.playback.voicePlaybackRate)

                    objectName: "playbackRateEntry"
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: entryText.text
                    Accessible.checkable: true
                    Accessible.checked: current
                    width: Math.max(154, entryText.implicitWidth + 48)
                    height: 38
                    onClicked: {
                        root.playback.setRate(modelData)
                        menu.close()
                    }

                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: entry.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
                    }
                    Text {
                        id: entryText
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.playback.rateMenuItemText(entry.modelData, AppStrings.isRu)
                        color: entry.current ? AppTheme.dark.lightBlue : "white"
                        font.pixelSize: 13
                    }
                    Icon {
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        visible: entry.current
                        name: "check"
                        size: 16
                        color: AppTheme.dark.lightBlue
                    }
                }
            }
        }
    }
}
