import QtQuick
import Zentrel.Core
import Zentrel.Autoscroll

// Covers the window while autoscroll runs: the mouse cursor is hidden and this 26 px indicator
// stands at the pointer instead. Within the dead zone a dark disc with an arrow each way;
// beyond it one white arrow the way the pointer went. A horizontal list turns it a quarter.
Item {
    id: layer

    required property MiddleClickAutoscroll autoscroll
    readonly property bool both: autoscroll.arrow === MiddleClickAutoscroll.Both
    readonly property bool backward: autoscroll.arrow === MiddleClickAutoscroll.Backward

    objectName: "autoscrollLayer"
    anchors.fill: parent

    Item {
        id: indicator
        objectName: "autoscrollIndicator"
        width: 26
        height: 26
        x: layer.autoscroll.pointer.x - width / 2
        y: layer.autoscroll.pointer.y - height / 2
        rotation: layer.autoscroll.horizontal ? -90 : 0

        Rectangle {
            objectName: "autoscrollDeadZone"
            visible: layer.both
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(0x28 / 255, 0x28 / 255, 0x2E / 255, 0xCE / 255)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.6)

            Icon {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -4
                name: "arrow_drop_up"
                size: 16
            }
            Icon {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: 4
                name: "arrow_drop_down"
                size: 16
            }
        }

        Item {
            objectName: "autoscrollArrow"
            visible: !layer.both
            anchors.fill: parent
            rotation: layer.backward ? 180 : 0

            // The soft shadow: the same arrow, larger, in translucent black, a pixel lower.
            Icon {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: 1
                name: "arrow_downward"
                size: 19
                color: Qt.rgba(0, 0, 0, 0.35)
            }
            Icon {
                anchors.centerIn: parent
                name: "arrow_downward"
                size: 16
            }
        }
    }
}
