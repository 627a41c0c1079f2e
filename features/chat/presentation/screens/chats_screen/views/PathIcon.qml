import QtQuick
import QtQuick.Shapes

// An icon drawn from a 24 × 24 outline path, for the outlined glyphs the icon font lacks.
Item {
    id: root

    property string path
    property real size: 18
    property color color: "white"

    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.fill: parent
        transform: Scale { xScale: root.size / 24; yScale: root.size / 24 }
        ShapePath {
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            strokeColor: "transparent"
            PathSvg { path: root.path }
        }
    }
}
