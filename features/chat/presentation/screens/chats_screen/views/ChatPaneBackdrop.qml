import QtQuick
import QtQuick.Shapes

// The conversation pane's background: the wallpaper's diagonal gradient.
Shape {
    id: root

    ShapePath {
        strokeColor: "transparent"
        fillGradient: LinearGradient {
            x1: 0
            y1: 0
            x2: root.width
            y2: root.height
            GradientStop { position: 0.0; color: "#292C3C" }
            GradientStop { position: 0.5; color: "#26262F" }
            GradientStop { position: 1.0; color: "#302B39" }
        }
        startX: 0
        startY: 0
        PathLine { x: root.width; y: 0 }
        PathLine { x: root.width; y: root.height }
        PathLine { x: 0; y: root.height }
        PathLine { x: 0; y: 0 }
    }
}
