import QtQuick
import Zentrel.Core

// The bars of a voice message, sharing the row's width; the played ones are white.
Item {
    id: root

    // Pixel heights, one per bar.
    property var bars: []
    property int playedBars: 0
    property bool outgoing: false

    readonly property color restColor: outgoing ? Qt.rgba(1, 1, 1, 0.72)
                                                : Qt.rgba(AppTheme.dark.muted.r, AppTheme.dark.muted.g,
                                                          AppTheme.dark.muted.b, 0.82)

    implicitHeight: 22

    Row {
        anchors.fill: parent

        Repeater {
            model: root.bars.length

            Item {
                required property int index

                width: root.width / Math.max(root.bars.length, 1)
                height: root.height

                Rectangle {
                    anchors.centerIn: parent
                    width: 2.2
                    height: root.bars[parent.index]
                    radius: 2
                    color: parent.index < root.playedBars ? "white" : root.restColor
                }
            }
        }
    }
}
