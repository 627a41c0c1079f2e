import QtQml
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Zentrel.Core
import Zentrel.Settings

// The modal crop dialog: the picture fitted into a 320 × 320 area with the square crop frame,
// which moves when dragged and resizes by its four corner handles. A tap outside does not close
// it; Escape, the close button and Cancel close it with nothing, Save with the cropped avatar.
Popup {
    id: root

    required property AvatarCropDialogState dialog

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 420
    modal: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape
    background: Rectangle {
        radius: 20
        color: AppTheme.dark.raisedSurface
        border.width: 1
        border.color: AppTheme.dark.hairline
    }

    Component.onCompleted: open()
    onClosed: root.dialog.cancel()

    contentItem: Column {
        objectName: "avatarCropDialog"
        spacing: 14

        Item {
            width: parent.width
            height: 40
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: AppStrings.cropPhoto
                color: "white"
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            HoverButton {
                objectName: "cropCloseButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                iconName: "close"
                size: 21
                boxSize: 40
                onClicked: root.dialog.cancel()
            }
        }

        Item {
            id: area
            objectName: "cropArea"
            width: root.dialog.viewSide
            height: root.dialog.viewSide
            anchors.horizontalCenter: parent.horizontalCenter
            readonly property rect crop: root.dialog.cropRect

            Rectangle {
                anchors.fill: parent
                radius: 14
                color: "black"
                visible: !root.dialog.loading
            }
            Spinner {
                anchors.centerIn: parent
                visible: root.dialog.loading
            }
            PictureItem {
                anchors.fill: parent
                visible: !root.dialog.loading
                image: root.dialog.image
                imageRect: root.dialog.imageRect
            }
            CropOverlayPainter {
                objectName: "cropOverlay"
                anchors.fill: parent
                visible: !root.dialog.loading
                cropRect: root.dialog.cropRect
            }
            MouseArea {
                id: mover
                objectName: "cropFrame"
                visible: !root.dialog.loading
                x: area.crop.x
                y: area.crop.y
                width: area.crop.width
                height: area.crop.height
                cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                preventStealing: true
                property point last
                onPressed: mouse => last = mapToItem(area, mouse.x, mouse.y)
                onPositionChanged: mouse => {
                    const p = mapToItem(area, mouse.x, mouse.y)
                    root.dialog.moveBy(p.x - last.x, p.y - last.y)
                    last = p
                }
            }
            Repeater {
                model: [AvatarCropDialogState.TopLeft, AvatarCropDialogState.TopRight,
                        AvatarCropDialogState.BottomLeft, AvatarCropDialogState.BottomRight]
                delegate: CropHandleArea {
                    required property int modelData
                    visible: !root.dialog.loading
                    dialog: root.dialog
                    handle: modelData
                    surface: area
                }
            }
        }

        Text {
            width: parent.width
            text: AppStrings.adjustPhotoHint
            color: AppTheme.dark.muted
            font.pixelSize: 13
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

        Row {
            width: parent.width
            spacing: 12
            OutlinedButton {
                objectName: "cropCancelButton"
                width: (parent.width - parent.spacing) / 2
                height: 48
                text: AppStrings.cancelText
                onClicked: root.dialog.cancel()
            }
            FilledButton {
                objectName: "cropSaveButton"
                width: (parent.width - parent.spacing) / 2
                height: 48
                text: AppStrings.save
                enabled: !root.dialog.loading
                onClicked: root.dialog.save()
            }
        }
    }
}
