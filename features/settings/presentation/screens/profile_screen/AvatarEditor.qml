import QtQuick
import Zentrel.Core
import Zentrel.Settings

// The 118 px avatar circle of the profile header: the picture (or a person on a dark disc), the
// darkened "change photo" overlay, and the red delete button at its top right.
Item {
    id: root

    required property ProfileAvatarEditor avatar

    objectName: "avatarEditor"
    implicitWidth: 118
    implicitHeight: 118

    HoverHandler {
        id: hover
        onHoveredChanged: root.avatar.hovered = hovered
    }

    ButtonBase {
        id: circle
        objectName: "avatarCircle"
        anchors.fill: parent
        Accessible.name: AppStrings.changePhoto
        onClicked: root.avatar.pickAvatar()

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: AppTheme.dark.raisedSurface
        }
        Icon {
            anchors.centerIn: parent
            visible: !root.avatar.hasAvatar && !root.avatar.showsPreview
            name: "person"
            size: 76
            color: Qt.rgba(1, 1, 1, 0.38)
        }
        PictureItem {
            objectName: "avatarPreview"
            anchors.fill: parent
            image: root.avatar.previewImage
            round: true
            visible: root.avatar.showsPreview || (root.avatar.hasAvatar && !network.ready)
        }
        Avatar {
            id: network
            objectName: "avatarNetwork"
            anchors.fill: parent
            size: 118
            source: root.avatar.avatarSource
            tintOpacity: 0
            placeholderIcon: ""
            visible: !root.avatar.showsPreview && root.avatar.hasAvatar
        }
        Rectangle {
            objectName: "avatarOverlay"
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(0, 0, 0, 0.32)
            opacity: root.avatar.overlayVisible ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 160 } }

            Spinner {
                objectName: "avatarSpinner"
                anchors.centerIn: parent
                visible: root.avatar.busy
                size: 26
            }
            Column {
                anchors.centerIn: parent
                visible: !root.avatar.busy
                spacing: 4
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 30
                    height: 30
                    radius: 15
                    color: Qt.rgba(1, 1, 1, 0.92)
                    Icon {
                        anchors.centerIn: parent
                        name: "add"
                        size: 22
                        color: "black"
                    }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: AppStrings.changePhoto
                    color: "white"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    ButtonBase {
        objectName: "avatarDeleteButton"
        width: 32
        height: 32
        x: parent.width - width + 2
        y: -2
        visible: root.avatar.deleteButtonVisible
        Accessible.name: AppStrings.deletePhotoTitle
        onClicked: root.avatar.deleteAvatar()

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: AppTheme.dark.destructive
            border.width: 2
            border.color: AppTheme.dark.raisedSurface
        }
        Icon {
            anchors.centerIn: parent
            name: "delete"
            size: 18
            color: "white"
        }
    }
}
