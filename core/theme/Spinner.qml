import QtQuick
import Zentrel.Core

// The progress indicator: a turning ring of dots, light enough for the first screen.
Item {
    id: root

    property real size: 36
    property color color: "white"
    property bool running: visible

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.ProgressBar

    Item {
        id: ring
        anchors.fill: parent
        Repeater {
            model: 8
            Rectangle {
                required property int index
                width: root.size / 6
                height: width
                radius: width / 2
                color: root.color
                opacity: 0.25 + 0.75 * index / 7
                x: root.size / 2 - width / 2 + (root.size / 2 - width / 2) * Math.cos(index * Math.PI / 4)
                y: root.size / 2 - height / 2 + (root.size / 2 - height / 2) * Math.sin(index * Math.PI / 4)
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.running
        }
    }
}
