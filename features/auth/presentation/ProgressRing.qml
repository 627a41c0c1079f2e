import QtQuick

// A small turning arc, the busy sign inside a button.
Item {
    id: root

    property real size: 22
    property real strokeWidth: 2
    property color color: "black"

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.ProgressBar

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = root.color
            ctx.lineWidth = root.strokeWidth
            ctx.lineCap = "round"
            ctx.beginPath()
            const r = (Math.min(width, height) - root.strokeWidth) / 2
            ctx.arc(width / 2, height / 2, r, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: root.visible
        }
    }
    onColorChanged: canvas.requestPaint()
}
