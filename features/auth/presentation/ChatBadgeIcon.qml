import QtQuick

// The white chat bubble of the welcome badge, drawn from shapes so the first screen needs no
// icon font.
Item {
    implicitWidth: 40
    implicitHeight: 40

    Rectangle {
        x: 6; y: 6
        width: 28; height: 22
        radius: 3
        color: "white"
    }
    Rectangle {
        // The tail at the lower left corner.
        x: 6; y: 24
        width: 9; height: 9
        color: "white"
        transform: Matrix4x4 {
            matrix: Qt.matrix4x4(1, 0, 0, 0,
                                 -1, 1, 0, 0,
                                 0, 0, 1, 0,
                                 0, 0, 0, 1)
        }
        transformOrigin: Item.TopLeft
    }
}
