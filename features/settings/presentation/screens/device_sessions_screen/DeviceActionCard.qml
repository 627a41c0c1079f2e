import QtQuick
import Zentrel.Core

// The current device's tile joined to the red strip below it. The strip lights up while hovered
// or focused (when it has an action), growing downwards into the margin under it.
Item {
    id: root

    default property alias tile: tileSlot.data
    property string label
    // Without an action the strip is disabled.
    property bool hasAction: true
    signal triggered()

    readonly property bool hovered: strip.hovered
    readonly property bool focused: strip.activeFocus
    // The highlight, animated towards 1 while lit.
    property real t: hasAction && (hovered || focused) ? 1 : 0
    Behavior on t { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

    readonly property color stripColor: Qt.rgba(blend(0x3B, 0x4A), blend(0x2E, 0x30), blend(0x34, 0x38), 1)
    readonly property color labelColor: hasAction ? Qt.rgba(blend(0xFF, 0xFF), blend(0x77, 0x96), blend(0x7F, 0x9C), 1)
                                                  : "#AA7378"
    function blend(from, to) { return (from + (to - from) * t) / 255 }

    implicitHeight: tileSlot.height + strip.height + (1 - t) * 8

    // The band behind the tile's lower edge, so its rounded corners sit on the strip.
    Rectangle {
        y: tileSlot.height - 14
        width: parent.width
        height: 14
        color: root.stripColor
    }
    Item {
        id: tileSlot
        width: parent.width
        height: childrenRect.height
    }

    ButtonBase {
        id: strip
        objectName: "terminateOthersStrip"
        y: tileSlot.height
        width: parent.width
        height: stripLabel.implicitHeight + 2 * (12 + 4 * root.t)
        enabled: root.hasAction
        Accessible.name: root.label
        onClicked: root.triggered()

        // Square on top, rounded below.
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: root.stripColor
        }
        Rectangle {
            width: parent.width
            height: Math.min(14, parent.height)
            color: root.stripColor
        }
        Text {
            id: stripLabel
            objectName: "terminateOthersLabel"
            anchors.centerIn: parent
            width: parent.width - 24
            horizontalAlignment: Text.AlignHCenter
            text: root.label
            color: root.labelColor
            font.pixelSize: 14
            font.weight: Font.DemiBold
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.3
            wrapMode: Text.Wrap
        }
    }
}
