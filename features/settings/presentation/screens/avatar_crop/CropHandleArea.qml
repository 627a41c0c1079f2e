import QtQuick
import Zentrel.Core
import Zentrel.Settings

// One corner handle of the crop frame: a 36 × 36 touch area centred on the corner with a small
// white square; dragging it resizes the frame from that corner.
MouseArea {
    id: root

    required property AvatarCropDialogState dialog
    required property int handle
    required property Item surface

    readonly property bool atRight: handle === AvatarCropDialogState.TopRight || handle === AvatarCropDialogState.BottomRight
    readonly property bool atBottom: handle === AvatarCropDialogState.BottomLeft || handle === AvatarCropDialogState.BottomRight
    property point last

    objectName: "cropHandle" + handle
    width: 36
    height: 36
    x: (atRight ? dialog.cropRect.right : dialog.cropRect.left) - width / 2
    y: (atBottom ? dialog.cropRect.bottom : dialog.cropRect.top) - height / 2
    preventStealing: true
    cursorShape: (atRight === atBottom) ? Qt.SizeFDiagCursor : Qt.SizeBDiagCursor

    onPressed: mouse => last = mapToItem(surface, mouse.x, mouse.y)
    onPositionChanged: mouse => {
        const p = mapToItem(surface, mouse.x, mouse.y)
        root.dialog.dragHandle(root.handle, p.x - last.x, p.y - last.y)
        last = p
    }

    Rectangle {
        anchors.centerIn: parent
        width: 10
        height: 10
        radius: 2
        color: Qt.rgba(1, 1, 1, 0.92)
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.45)
    }
}
